#pragma once

#include <QString>

namespace volda::exportrun {

// CONTA_LINHAS_ARQUIVO: lines of a text file; a last line without line end
// counts. -1 when the file cannot be opened or the name holds no regular
// file (a FIFO is never waited on).
int CONTA_LINHAS_ARQUIVO(const QString& path);

// The "Tamanho" column: size in Kb rounded to two decimals, decimal comma,
// no trailing zeros ("1,5 Kb"); "1 Kb" when the file is missing.
QString tamanhoArquivo(const QString& path);
QString tamanhoTexto(qint64 bytes);

} // namespace volda::exportrun
