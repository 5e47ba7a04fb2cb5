#pragma once

#include <exception>
#include <functional>

#include <QApplication>

namespace volda::shell {

// The application object: every exception that escapes an event handler
// goes to the installed handler instead of ending the program. It speaks
// Portuguese in the toolkit's own dialogs and gives every window the
// program's icon.
class VoldaApplication : public QApplication {
    Q_OBJECT
public:
    // Answers true when the program must end (its message was shown).
    using Tratador = std::function<bool(std::exception_ptr)>;

    VoldaApplication(int& argc, char** argv);

    // Installs (or, with an empty function, removes) the handler.
    void InstalaTratamentoExcecao(Tratador tratador) { m_tratador = std::move(tratador); }

    bool notify(QObject* receiver, QEvent* event) override;

    // The guard notify() puts around delivery: runs `entrega`; an exception
    // goes to `tratador`, and `encerra` runs when it says the program must
    // end. Without a handler the exception goes on. Returns what `entrega`
    // returned, false after an exception.
    static bool EntregaProtegida(const std::function<bool()>& entrega, const Tratador& tratador,
                                 const std::function<void()>& encerra);

private:
    Tratador m_tratador;
};

} // namespace volda::shell
