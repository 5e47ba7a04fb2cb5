#pragma once

#include <functional>

#include <QLineEdit>
#include <QPixmap>

#include "controls/forms/EditButton.h"
#include "platform/db/Decimal.h"

class QToolButton;

namespace volda::controls {

// Single-line entry of a signed decimal number with a fixed number of
// decimals. The text is the only storage: Value parses it on every read and
// writing Value rewrites it. Unfocused, the number is shown right-aligned
// with thousands separators; on exit it is rounded to Decimals and checked
// against [MinValue, MaxValue] (no check while both are 0). The button (or
// the key C) drops down the calculator (TFrmNumEdCalc). Enter and Esc are
// never typed: they go to the parent so a dialog's buttons act.
class TEvNumEdit : public QLineEdit {
    Q_OBJECT
public:
    using Handler = std::function<void(TEvNumEdit&)>;

    explicit TEvNumEdit(QWidget* parent = nullptr);

    volda::Decimal Value() const;
    // Ignored when the value rounded to Decimals needs more digits than the
    // exact type holds.
    void setValue(const volda::Decimal& value);

    bool AutoHideCalculator() const { return m_autoHideCalculator; }
    void setAutoHideCalculator(bool value) { m_autoHideCalculator = value; }
    int Decimals() const { return m_decimals; }
    void setDecimals(int value); // 0..18; other values ignored
    bool EnabledBtn() const { return m_button.enabled(); }
    void setEnabledBtn(bool value) { m_button.setEnabled(value); }
    const QPixmap& Glyph() const { return m_button.glyph(); }
    // A null pixmap restores the standard calculator picture.
    void setGlyph(const QPixmap& glyph) { m_button.setGlyph(glyph); }
    QString HintBtn() const { return m_button.hint(); }
    void setHintBtn(const QString& value) { m_button.setHint(value); }
    volda::Decimal MaxValue() const { return m_maxValue; }
    void setMaxValue(const volda::Decimal& value) { m_maxValue = value; }
    volda::Decimal MinValue() const { return m_minValue; }
    void setMinValue(const volda::Decimal& value) { m_minValue = value; }
    bool ShowButton() const { return m_button.shown(); }
    void setShowButton(bool value) { m_button.setShown(value); }
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool value);

    // Replaces the calculator when set (button click or key C).
    void setOnBtnClick(Handler handler) { m_button.setOnClick(*this, std::move(handler)); }
    // Called when a value outside the range is refused on exit; a beep
    // when not set.
    void setOnOutOfRange(Handler handler) { m_onOutOfRange = std::move(handler); }

    // Opens the shared calculator for this edit (modal).
    void ShowCalculator();
    // Reads the clipboard's number and types it in, as Ctrl+V does.
    void Paste();
    // The text shown while the edit does not have the focus.
    QString unfocusedText() const;

    QToolButton* button() const { return m_button.toolButton(); }

signals:
    // The edit was left with its value accepted.
    void exited();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Runs one character through the key chain; true when it was typed or
    // changed the text.
    bool typeChar(QChar c, bool atEnd);
    bool keyFits(QChar c) const;
    void outOfRange();

    bool m_autoHideCalculator = true;
    int m_decimals = 2;
    volda::Decimal m_maxValue;
    volda::Decimal m_minValue;
    volda::Decimal m_originalValue;
    bool m_showSeparator = true;
    Handler m_onOutOfRange;
    EditButton m_button;
};

} // namespace volda::controls
