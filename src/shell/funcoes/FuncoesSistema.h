#pragma once

#include <QString>

// Version text and the small file-system helpers.
namespace volda::shell {

// The program's version as four numbers ("1.0.0.0", from the build's
// VOLDA_VERSION). With a prefix that is not blank: prefix + " (" + version +
// ")".
QString VersaoExe(const QString& prefixo = QString());
// Whether the folder exists; with `criar`, creates it with its missing
// parents first. Returns whether it really exists afterwards.
bool VerificaDiretorio(const QString& pasta, bool criar);
// Number of lines of a text file (a last line without line end counts).
// Throws std::ios_base::failure when the file cannot be opened or read.
long long ContaLinhasArquivo(const QString& arquivo);

} // namespace volda::shell
