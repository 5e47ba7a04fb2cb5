#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QTextStream>

#include "export/cli/ExitStatus.h"
#include "siapc/frame/PadItem.h"

namespace volda::db {
class Connection;
}
namespace volda::ui {
class MessageDialogs;
}
namespace volda::exportrun {
class ConsoleMessageDialogs;
}

namespace volda::siapc {

class PreviousYearServices;

using exportrun::ExitStatus;

// Options of the program. The suite's main module hands over the login
// context; a SIAPC run is asked for with --siapc.
struct SiapcOptions {
    bool version = false;
    bool siapc = false;
    int month = 0;
    QString entity;            // --entidade
    QString group;             // --grupo
    QString kolvFolder;        // --pasta-kolv: folder holding Kolv.ini
    QString previousFolder;    // --pasta-ant
    bool useOtherOwnerFolder = false;   // --usar-pasta-ant-de-outro
    PadTicks pad{};            // --arquivos (default: every PAD item)
    MgsTicks mgs{};            // --mgs (default: none)
    QString login, userName, accessLevel, code;
};

// Parses the arguments (program name first). Returns nullopt with `error`
// filled for an option it does not know or a bad value.
std::optional<SiapcOptions> parseSiapcOptions(const QStringList& args, QString* error);
QString siapcUsage();

// One SIAPC generation for the options on an open connection: the same
// checks, folders, writers, status list, error log and outcome as the
// screen. `errorLogFolder` receives "LOG_ERROS_VOLDRA.XML". `previous`:
// the previous-year services (null: the counts of the imported tables only,
// no previous-period writer).
ExitStatus runSiapcFromCommandLine(const SiapcOptions& options, db::Connection& connection,
                                   ui::MessageDialogs& dialogs, QTextStream& out,
                                   const QString& errorLogFolder,
                                   PreviousYearServices* previous = nullptr);
// The same with its boxes printed on the terminal of `out`: a refusal a box
// has just printed is not printed again as the error memo's line.
ExitStatus runSiapcFromCommandLine(const SiapcOptions& options, db::Connection& connection,
                                   exportrun::ConsoleMessageDialogs& dialogs, QTextStream& out,
                                   const QString& errorLogFolder,
                                   PreviousYearServices* previous = nullptr);

} // namespace volda::siapc
