/*
 * Takes an exception through description, classification and display, then reopens the connection
 * if the report asks for it and a callback was given. The result tells the caller whether to end
 * the program: it is true just for a ProgramTermination, be it the exception handed in or one
 * thrown by the reopening.
 */
#include "shell/erros/ExceptionHandler.h"

#include <QFile>

#include "platform/ui/MessageDialogs.h"
#include "shell/basedados/ProgramTermination.h"
#include "shell/erros/AppException.h"

namespace volda::shell {

ExceptionHandler::ExceptionHandler(ui::MessageDialogs& dialogs, std::function<void()> reconecta,
                                   std::function<bool()> depuradorAnexado)
    : m_dialogs(dialogs),
      m_reconecta(std::move(reconecta)),
      m_depuradorAnexado(depuradorAnexado ? std::move(depuradorAnexado) : std::function<bool()>(DepuradorAnexado))
{
}

void ExceptionHandler::mostra(const ErrorReport& report)
{
    for (const ErrorBox& b : report.boxes)
        m_dialogs.messageBox(b.caption, b.text, b.icon, ui::Button::Ok);
}

bool ExceptionHandler::AppException(std::exception_ptr e)
{
    // Rethrown here just to pick out ProgramTermination, before DescreveExcecao would flatten it
    // into an ordinary ExceptionInfo.
    try {
        std::rethrow_exception(e);
    } catch (const ProgramTermination&) {
        return true;
    } catch (...) {
    }
    ExceptionInfo info = DescreveExcecao(e);
    if (info.kind == ExceptionKind::AccessViolation)
        info.debuggerAttached = m_depuradorAnexado();
    const ErrorReport report = ClassificaExcecao(info);
    mostra(report);
    if (!report.reconnect || !m_reconecta)
        return false;
    try {
        m_reconecta();
    } catch (const ProgramTermination&) {
        return true;
    } catch (...) {
        // The reopening failed: say why once, without trying again, so a
        // server that stays down does not trap the user in a loop of boxes.
        ErrorReport again = ClassificaExcecao(DescreveExcecao(std::current_exception()));
        mostra(again);
    }
    return false;
}

bool DepuradorAnexado()
{
    // Linux lists the tracing process here; where the file cannot be opened the answer is "no
    // debugger".
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // "TracerPid:" has 10 characters, so mid(10) leaves the number: 1234 gives true, 0 (no tracer)
    // gives false.
    for (const QByteArray& linha : status.readAll().split('\n')) {
        if (linha.startsWith("TracerPid:"))
            return linha.mid(10).trimmed().toInt() != 0;
    }
    return false;
}

} // namespace volda::shell
