#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QTextStream>

#include "export/cli/ExitStatus.h"

namespace volda::db {
class Connection;
}
namespace volda::ui {
class MessageDialogs;
}
namespace volda::exportrun {
class ConsoleMessageDialogs;
}

namespace volda::licitacon {

// Options of a headless LicitaCon run:
//   volda --licitacon --fim dd/mm/yyyy (--entidade N | --grupo N)
//         --pasta DIR [--pasta-kolv FOLDER] [--login L --usuario U ...]
struct LicitaconOptions {
    QString fim;
    QString entity;
    QString group;
    QString folder;
    QString kolvFolder;
    QString login, userName, accessLevel, code;
    bool replaceSent = false;   // --substituir-enviados: replace a set whose sent records the run leaves out
};

// True when the arguments ask for a LicitaCon run.
bool pedeLicitacon(const QStringList& args);
std::optional<LicitaconOptions> parseLicitaconOptions(const QStringList& args, QString* error);
QString licitaconUsage();

// One LicitaCon run for the options on an open connection: the same
// settings, checks, writers, marking, status list, error log and outcome as
// the screen, printed to `out`; the exit codes of the SIAPC run.
// `errorLogFolder` receives "LOG_ERROS_VOLDRA.XML"; `sharedIniPath` the
// folder as CAMINHOLC (empty: not written).
exportrun::ExitStatus runLicitaconFromCommandLine(const LicitaconOptions& options, db::Connection& connection,
                                              ui::MessageDialogs& dialogs, QTextStream& out,
                                              const QString& errorLogFolder,
                                              const QString& sharedIniPath);
// The same with its boxes printed on the terminal of `out`: a refusal a box
// has just printed is not printed again as the error memo's line.
exportrun::ExitStatus runLicitaconFromCommandLine(const LicitaconOptions& options, db::Connection& connection,
                                              exportrun::ConsoleMessageDialogs& dialogs, QTextStream& out,
                                              const QString& errorLogFolder,
                                              const QString& sharedIniPath);

} // namespace volda::licitacon
