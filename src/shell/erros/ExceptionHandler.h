#pragma once

#include <exception>
#include <functional>

#include "shell/erros/ErrorBox.h"

namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

// The application-wide exception handler: every exception no code of the
// system handled comes here (the application's event loop hands it over).
// It shows the translated boxes and, after a lost connection, reopens the
// current-year connection. It never rethrows.
class ExceptionHandler {
public:
    // `reconecta` reopens the current-year connection (empty: there is none
    // to reopen); `depuradorAnexado` tells whether a debugger is attached.
    ExceptionHandler(ui::MessageDialogs& dialogs, std::function<void()> reconecta,
                     std::function<bool()> depuradorAnexado = {});

    // Handles one exception. Returns true when the program must end (a
    // ProgramTermination: its box was shown before it was thrown).
    bool AppException(std::exception_ptr e);

    // Shows the boxes of a report.
    void mostra(const ErrorReport& report);

private:
    ui::MessageDialogs& m_dialogs;
    std::function<void()> m_reconecta;
    std::function<bool()> m_depuradorAnexado;
};

// True when a debugger traces this process.
bool DepuradorAnexado();

} // namespace volda::shell
