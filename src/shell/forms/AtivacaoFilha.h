#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

class QMdiSubWindow;
class QWidget;

namespace volda::shell {

// Tells a screen when it becomes the active MDI child: when it is opened or
// the user switches to it from another child. The frame getting the
// keyboard back (a message, a search or the calendar closed, another
// program left) is not an activation. A screen outside an MDI area is
// activated once, the first time its window is.
class AtivacaoFilha : public QObject {
    Q_OBJECT
public:
    AtivacaoFilha(QWidget& tela, std::function<void()> aoAtivar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void conecta();
    void ativada(QMdiSubWindow* sub);

    QWidget& m_tela;
    std::function<void()> m_aoAtivar;
    QPointer<QMdiSubWindow> m_sub;
    bool m_conectada = false;
    bool m_ativa = false;
};

} // namespace volda::shell
