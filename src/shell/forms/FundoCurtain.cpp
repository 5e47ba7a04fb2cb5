#include "shell/forms/FundoCurtain.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>

namespace volda::shell {

FundoCurtain::FundoCurtain(const Design& design)
    : VoldaForm<QDialog>(nullptr, nullptr, Qt::Dialog | Qt::FramelessWindowHint)
    , m_design(design)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(83, 83, 83));
    setPalette(pal);
    setAutoFillBackground(true);
    setWindowOpacity(200.0 / 255.0);

    // Cover from the top-left corner to the far edge of the available area
    // (the screen less its panels); the whole screen when that is unknown.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        if (area.isEmpty())
            area = screen->geometry();
        setGeometry(0, 0, area.x() + area.width(), area.y() + area.height());
    }

    m_timer.setInterval(design.interval);
    connect(&m_timer, &QTimer::timeout, this, &FundoCurtain::tick);
    m_timer.start();
}

void FundoCurtain::showEvent(QShowEvent* event)
{
    VoldaForm<QDialog>::showEvent(event);
    if (!m_design.timerOnActivation)
        m_timer.start();
}

bool FundoCurtain::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_design.timerOnActivation)
        m_timer.start();
    return VoldaForm<QDialog>::event(event);
}

void FundoCurtain::keyPressEvent(QKeyEvent* event)
{
    // The curtain has no cancel button: Esc must not end it behind its
    // dialog's back.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    if (m_design.blocksAltF4 && event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        event->accept();
        return;
    }
    VoldaForm<QDialog>::keyPressEvent(event);
}

void FundoCurtain::closeEvent(QCloseEvent* event)
{
    // Alt+F4 reaches a window as a close request of the window system; the
    // curtain itself ends through done(), never through a close.
    if (m_design.blocksAltF4) {
        event->ignore();
        return;
    }
    VoldaForm<QDialog>::closeEvent(event);
}

void FundoCurtain::tick()
{
    if (!m_x && m_design.ignoresEmptyTick)
        return;
    m_timer.stop();
    if (!m_x) {
        done(kResultCancel);
        return;
    }
    int result = kResultCancel;
    try {
        result = m_x->exec();
    } catch (...) {
        result = kResultCancel;
    }
    done(result);
}

} // namespace volda::shell
