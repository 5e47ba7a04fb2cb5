#pragma once

#include <vector>

#include <QPointer>
#include <QWidget>

namespace volda::exportrun {

// While a run goes on, the commands of the main window that holds a run's
// screen are unavailable: its menus, bars and the other windows it holds
// ("Sequência Contábil" would renumber the journal a file is reading,
// "Parâmetros" edit what the run has read). Only the screen stays usable,
// for its "Cancelar". What was enabled is enabled again by liberar().
class ComandosBloqueados {
public:
    // Blocks the commands around `tela`; nothing when it is not held by a
    // main window.
    void bloquear(QWidget* tela);
    void liberar();
    bool bloqueados() const { return !m_bloqueados.empty(); }

private:
    std::vector<QPointer<QWidget>> m_bloqueados;
};

} // namespace volda::exportrun
