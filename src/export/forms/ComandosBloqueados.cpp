#include "export/forms/ComandosBloqueados.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace volda::exportrun {

namespace {

bool contem(const QWidget* fora, const QWidget* dentro)
{
    return fora == dentro || fora->isAncestorOf(dentro);
}

// Every widget of `dono` that does not hold the screen, down to the
// screen's own window; of an MDI area, the other windows.
void alvosEm(QWidget* dono, const QWidget* tela, std::vector<QWidget*>& alvos)
{
    if (auto* area = qobject_cast<QMdiArea*>(dono)) {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (!contem(sub, tela))
                alvos.push_back(sub);
        return;
    }
    for (QWidget* w : dono->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isWindow())
            continue;
        if (!contem(w, tela))
            alvos.push_back(w);
        else if (w != tela)
            alvosEm(w, tela, alvos);
    }
}

} // namespace

void ComandosBloqueados::bloquear(QWidget* tela)
{
    liberar();
    auto* principal = qobject_cast<QMainWindow*>(tela ? tela->window() : nullptr);
    if (!principal)
        return;
    std::vector<QWidget*> alvos;
    alvosEm(principal, tela, alvos);
    for (QWidget* w : alvos)
        if (w->isEnabled()) {
            w->setEnabled(false);
            m_bloqueados.emplace_back(w);
        }
}

void ComandosBloqueados::liberar()
{
    for (const QPointer<QWidget>& w : m_bloqueados)
        if (w)
            w->setEnabled(true);
    m_bloqueados.clear();
}

} // namespace volda::exportrun
