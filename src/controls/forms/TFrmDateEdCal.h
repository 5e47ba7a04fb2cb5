#pragma once

#include <QDate>
#include <QDialog>
#include <QPointer>

#include "controls/forms/PopupDrag.h"

class QFrame;
class QLabel;
class QTableWidget;
class QToolButton;

namespace volda::controls {

class TEvDateEdit;

// The month calendar dropped down by the date edits. One instance serves
// every edit: it is made on first use and kept until the program ends; each
// opening re-targets and re-fills it.
class TFrmDateEdCal : public QDialog {
    Q_OBJECT
public:
    static TFrmDateEdCal& instance();

    // Shows the calendar modally for `owner`, on its date or today.
    void Execute(TEvDateEdit& owner);

    QDate ActiveDate() const { return m_activeDate; }
    // Date of a day cell (row 1..6, column 0..6); invalid for the title row.
    QDate cellDate(int row, int column) const;
    // Row and column of a date in the current grid; (-1, -1) when absent.
    QPoint cellOf(const QDate& date) const;
    QString monthCaption() const;

    // Month arrows: step +1 / -1; Shift moves years, Ctrl ten years.
    void UpDownMonthClick(int step, Qt::KeyboardModifiers modifiers);
    // Takes the active date into the owner edit and closes.
    void chooseActiveDate();

    QTableWidget* StrGrid() const { return m_grid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TFrmDateEdCal();
    void FillMonth();
    void StrGridClick(int row, int column);
    void setPanMonthColours(const QColor& back, const QColor& text);

    QFrame* m_panBack;
    QFrame* m_panMonth;
    QLabel* m_caption;
    QToolButton* m_monthDown;
    QToolButton* m_monthUp;
    QToolButton* m_btnClose;
    QTableWidget* m_grid;
    QDate m_activeDate;
    QDate m_gridStart;
    bool m_changingCel = false;
    bool m_wasActive = false;
    PopupDrag m_drag;
    QPointer<TEvDateEdit> m_owner;
};

} // namespace volda::controls
