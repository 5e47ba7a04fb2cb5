#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace volda::shell {

// Where the program runs and what environment it sees. The configuration
// helpers take it instead of asking the process, so tests can point them at
// a temporary folder and a made-up environment.
struct ConfigContext {
    // The program's folder, ending with "/"; Kolv.ini lives here.
    QString pastaPrograma;
    // Full path of the running executable.
    QString executavel;
    QProcessEnvironment ambiente;

    // The running application's folder, executable and environment.
    static ConfigContext fromApplication();
    // A context for the given folder; the executable is "volda" in it.
    static ConfigContext forFolder(const QString& pasta, QProcessEnvironment ambiente);
    // What a headless entry's --pasta-kolv names: that folder with the
    // process's environment; empty, the running application's.
    static ConfigContext forKolvFolder(const QString& pasta);
};

} // namespace volda::shell
