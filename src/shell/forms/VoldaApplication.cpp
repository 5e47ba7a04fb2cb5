/*
 * Prepares the application once at construction, then runs each event delivery through a guard so
 * that the installed handler decides what an escaped exception does.
 */
#include "shell/forms/VoldaApplication.h"

#include <QIcon>

#include "controls/forms/BlankControlsFilter.h"
#include "platform/ui/forms/TraducoesQt.h"

namespace volda::shell {

VoldaApplication::VoldaApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    ui::InstalaTraducoesQt(*this);
    setWindowIcon(ui::IconeVolda());
    controls::BlankControlsFilter::install(*this);
}

bool VoldaApplication::notify(QObject* receiver, QEvent* event)
{
    // exit(1) only asks the event loop to stop with code 1; this delivery still returns false
    // first.
    return EntregaProtegida([&] { return QApplication::notify(receiver, event); }, m_tratador,
                            [] { QCoreApplication::exit(1); });
}

bool VoldaApplication::EntregaProtegida(const std::function<bool()>& entrega, const Tratador& tratador,
                                        const std::function<void()>& encerra)
{
    // Outside the try, so without a handler the exception reaches the caller.
    if (!tratador)
        return entrega();
    try {
        return entrega();
    } catch (...) {
        if (tratador(std::current_exception()) && encerra)
            encerra();
    }
    return false;
}

} // namespace volda::shell
