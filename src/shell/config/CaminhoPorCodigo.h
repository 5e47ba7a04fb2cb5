#pragma once

#include <stdexcept>

#include <QString>

#include "shell/config/ConfigContext.h"
#include "shell/config/KolvIni.h"

namespace volda::shell {

// A folder that a path code must create could not be created. message() is
// the user's text: "Não é possível criar o diretório: " + folder.
class ErroCriarDiretorio : public std::runtime_error {
public:
    explicit ErroCriarDiretorio(const QString& pasta);
    const QString& pasta() const { return m_pasta; }
    QString message() const;

private:
    QString m_pasta;
};

// The folder or database path of a path code of Kolv.ini ("D" data folder
// of the exercise, "B" database folder, "DA"/"BA"[n] n years back, "TD"/"TB"
// table definitions, ...), the code compared upper-cased. With a server
// (Servidor set) database codes give "server:path" in the server's notation
// ("/" when SO_Servidor is LINUX, else "\"), and folders seen from this
// machine use "/"; an unknown code gives the empty text. Without a server
// every path is under Caminho_Base_Dados and an unknown code gives the
// TABDEF folder. Codes that name work folders (TD, BKAD, TPD, DE, DI, RTM,
// ...) create them. Reads Kolv.ini on every call.
//
// Throws std::invalid_argument when a year offset or the year is not a
// number, ErroCriarDiretorio when a folder cannot be created.
QString CaminhoPorCodigo(const ConfigContext& ctx, const QString& codigo);
// The same over an already read configuration.
QString CaminhoPorCodigo(const ConfiguracaoKolv& cfg, const QString& codigo);

// The database of exercise `ano` in the folder of other exercises (path
// code "BA"); empty when Kolv.ini gives no such folder.
QString CaminhoBancoExercicio(const ConfigContext& ctx, int ano);

} // namespace volda::shell
