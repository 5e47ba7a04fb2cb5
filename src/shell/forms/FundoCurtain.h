#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include "shell/forms/VoldaForm.h"

namespace volda::shell {

// Common body of the five background forms: a borderless dark curtain over
// the screen's available area that, on its first timer tick, shows its
// hosted dialog `X` modally and ends with that dialog's result. Where the
// window system has no translucency the curtain is simply opaque.
class FundoCurtain : public VoldaForm<QDialog> {
    Q_OBJECT
public:
    // Result of a curtain closed by an error of its hosted dialog.
    static constexpr int kResultCancel = 2;

    // The curtain does not own `X`.
    void setX(QDialog* dialog) { m_x = dialog; }
    QDialog* X() const { return m_x; }
    QTimer& Timer1() { return m_timer; }

protected:
    struct Design {
        int interval = 100;
        bool timerOnActivation = false; // else enabled again on show
        bool blocksAltF4 = false;
        bool ignoresEmptyTick = false;
    };
    explicit FundoCurtain(const Design& design);

    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();

    Design m_design;
    QTimer m_timer;
    QPointer<QDialog> m_x;
};

} // namespace volda::shell
