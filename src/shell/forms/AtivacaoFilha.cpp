#include "shell/forms/AtivacaoFilha.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace volda::shell {

AtivacaoFilha::AtivacaoFilha(QWidget& tela, std::function<void()> aoAtivar)
    : QObject(&tela)
    , m_tela(tela)
    , m_aoAtivar(std::move(aoAtivar))
{
    tela.installEventFilter(this);
}

void AtivacaoFilha::conecta()
{
    m_conectada = true;
    for (QWidget* w = m_tela.parentWidget(); w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            m_sub = sub;
            break;
        }
    }
    QMdiArea* area = m_sub ? m_sub->mdiArea() : nullptr;
    if (!area)
        return;
    connect(area, &QMdiArea::subWindowActivated, this, &AtivacaoFilha::ativada);
    // Already current when shown: activated once the screen's own show
    // handling has run, as the signal would do.
    if (area->currentSubWindow() == m_sub)
        QMetaObject::invokeMethod(this, [this] { ativada(m_sub); }, Qt::QueuedConnection);
}

void AtivacaoFilha::ativada(QMdiSubWindow* sub)
{
    // Null: the frame lost the keyboard; the current child stays current.
    if (!sub)
        return;
    if (sub != m_sub) {
        m_ativa = false;
        return;
    }
    if (m_ativa)
        return;
    m_ativa = true;
    m_aoAtivar();
}

bool AtivacaoFilha::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_tela) {
        if (event->type() == QEvent::Show && !m_conectada)
            conecta();
        else if (event->type() == QEvent::WindowActivate && m_conectada && !m_sub && !m_ativa) {
            m_ativa = true;
            m_aoAtivar();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace volda::shell
