#pragma once

#include <functional>

#include <QLineEdit>
#include <QPixmap>

#include "controls/forms/EditButton.h"

class QToolButton;

namespace volda::controls {

// Single-line date entry: holds one date or none, types through a
// dd/mm/yyyy mask while focused, completes partly typed dates on exit and
// drops down the month calendar (TFrmDateEdCal) from its button or the key C.
// The separator is always '/'. Enter and Esc are never typed: they go to the
// parent so that a dialog's default or cancel button acts.
class TEvDateEdit : public QLineEdit {
    Q_OBJECT
public:
    using Handler = std::function<void(TEvDateEdit&)>;

    explicit TEvDateEdit(QWidget* parent = nullptr);

    // The stored date serial; kEmptyDate when there is none. Writing accepts
    // any serial unchanged.
    double DateValue() const { return m_date; }
    void setDateValue(double serial);
    // "dd/mm/yyyy" ("00/00/0000" for no date). Writing a text that is not a
    // valid date stores no date, without any message.
    QString DateText() const;
    void setDateText(const QString& text);
    bool DateEmpty() const;

    bool AssumeDefault() const { return m_assumeDefault; }
    void setAssumeDefault(bool value) { m_assumeDefault = value; }
    bool AutoHideCalendar() const { return m_autoHideCalendar; }
    void setAutoHideCalendar(bool value) { m_autoHideCalendar = value; }
    QChar BaseChar() const { return m_baseChar; }
    void setBaseChar(QChar value);
    bool Century() const { return m_century; }
    void setCentury(bool value);
    bool EnabledBtn() const { return m_button.enabled(); }
    void setEnabledBtn(bool value) { m_button.setEnabled(value); }
    const QPixmap& Glyph() const { return m_button.glyph(); }
    // A null pixmap restores the standard calendar picture.
    void setGlyph(const QPixmap& glyph) { m_button.setGlyph(glyph); }
    QString HintBtn() const { return m_button.hint(); }
    void setHintBtn(const QString& value) { m_button.setHint(value); }
    int OverCentury() const { return m_overCentury; }
    void setOverCentury(int value); // 0 (off) to 99; other values ignored
    bool ShowButton() const { return m_button.shown(); }
    void setShowButton(bool value) { m_button.setShown(value); }

    // Replaces the calendar when set (button click or key C).
    void setOnBtnClick(Handler handler) { m_button.setOnClick(*this, std::move(handler)); }
    // Called when a date is refused on exit (not a date with AssumeDefault
    // off, or a year outside kFirstYear..kLastYear); a beep when not set.
    void setOnDateError(Handler handler) { m_onDateError = std::move(handler); }

    // Opens the shared calendar for this edit (modal).
    void ShowCalendar();

    QToolButton* button() const { return m_button.toolButton(); }

signals:
    // The text changed, other than by applying the mask on entry.
    void changed();
    // The edit was left with its date accepted.
    void exited();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onTextChanged();
    void applyEditMask();
    void refreshText();
    void dateError();
    void setTextQuietly(const QString& text, bool removeMask);

    double m_date;
    bool m_assumeDefault = true;
    bool m_autoHideCalendar = true;
    QChar m_baseChar = u'_';
    bool m_century = true;
    int m_overCentury = 0;
    bool m_focused = false;
    bool m_enteredByClick = false;
    bool m_settingMask = false;
    bool m_refreshing = false;
    Handler m_onDateError;
    EditButton m_button;
};

} // namespace volda::controls
