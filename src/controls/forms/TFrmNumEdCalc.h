#pragma once

#include <QDialog>
#include <QPointer>

#include "controls/NumCalculator.h"
#include "controls/forms/PopupDrag.h"

class QLabel;
class QFrame;
class QToolButton;

namespace volda::controls {

class TEvNumEdit;

// The four-function calculator dropped down by the numeric edits. One
// instance serves every edit: it is made on first use and kept until the
// program ends; each opening re-targets and clears it. "OK" (or the key O)
// copies the display into the edit unless it shows "E".
class TFrmNumEdCalc : public QDialog {
    Q_OBJECT
public:
    static TFrmNumEdCalc& instance();

    // Shows the calculator modally for `owner`, starting from its value.
    void Execute(TEvNumEdit& owner);

    QString displayText() const;
    const NumCalculator& calculator() const { return m_calc; }
    // A key as typed on the calculator (digits, operators, letters).
    void typeKey(QChar key);
    // The button of the given object name ("Btn7", "BtnAdd", "BtnOK"...).
    QToolButton* buttonNamed(const QString& name) const;

    void BtnOKClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TFrmNumEdCalc();
    QToolButton* addButton(const char* name, const QString& caption, int left, int top, const QColor& colour);
    void refresh();
    // A layout measure scaled to the font, across and down.
    int px(int medida) const { return qRound(medida * m_escalaX); }
    int py(int medida) const { return qRound(medida * m_escalaY); }

    double m_escalaX = 1.0;
    double m_escalaY = 1.0;
    NumCalculator m_calc;
    QFrame* m_panBack;
    QLabel* m_panDisplay;
    PopupDrag m_drag;
    bool m_wasActive = false;
    QPointer<TEvNumEdit> m_owner;
};

} // namespace volda::controls
