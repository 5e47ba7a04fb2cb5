#include <algorithm>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/DateEditRules.h"
#include "controls/forms/TEvDateEdit.h"
#include "controls/forms/TFrmDateEdCal.h"

using namespace volda::controls;

namespace {

// A window with two date edits, active so that focus moves for real.
struct TwoEdits {
    QWidget window;
    TEvDateEdit* a;
    TEvDateEdit* b;

    TwoEdits()
    {
        auto* layout = new QVBoxLayout(&window);
        a = new TEvDateEdit(&window);
        b = new TEvDateEdit(&window);
        layout->addWidget(a);
        layout->addWidget(b);
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
    }

    // Focus `a`, type, move to `b`; returns what `a` then shows.
    QString typeAndLeave(const QString& keys)
    {
        a->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        a->setCursorPosition(0);
        QTest::keyClicks(a, keys);
        b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return a->text();
    }
};

QString today(int day, int month, int year)
{
    return QDate(year, month, day).toString(QStringLiteral("dd/MM/yyyy"));
}

TEST(TEvDateEdit, NewEditIsEmpty)
{
    TwoEdits w; // `a` has the focus, `b` not yet
    EXPECT_EQ(w.b->DateValue(), -693594.0);
    EXPECT_EQ(w.b->DateText(), "00/00/0000");
    EXPECT_TRUE(w.b->DateEmpty());
    EXPECT_EQ(w.b->displayText(), "");

    w.b->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(w.b->displayText(), "__/__/____");
    EXPECT_TRUE(w.b->DateEmpty());
}

TEST(TEvDateEdit, CompletesOnExitTable)
{
    const QDate now = QDate::currentDate();
    struct Case {
        const char* name;
        QString keys;
        QString shown;
    };
    const Case cases[] = {
        {"only the day", "5", today(5, now.month(), now.year())},
        {"past the month's end", "31042026", "30/04/2026"},
        {"29 Feb of a common year", "29022025", "28/02/2025"},
        {"29 Feb of a leap year", "29022024", "29/02/2024"},
        {"month 13", "15132026", "15/12/2026"},
        {"two-digit year", "150326", "15/03/2026"},
        {"dots as separators", "1.2.2026", "01/02/2026"},
        {"blank stays empty", "00000000", ""},
    };
    for (const Case& c : cases) {
        TwoEdits w;
        int exits = 0;
        QObject::connect(w.a, &TEvDateEdit::exited, [&] { ++exits; });
        EXPECT_EQ(w.typeAndLeave(c.keys), c.shown) << c.name;
        EXPECT_EQ(exits, 1) << c.name;
        if (c.shown.isEmpty())
            EXPECT_TRUE(w.a->DateEmpty()) << c.name;
        else
            EXPECT_EQ(w.a->DateText(), c.shown) << c.name;
    }
}

TEST(TEvDateEdit, OnlyFebruaryOnALateDayTakesItsLastDay)
{
    const QDate now = QDate::currentDate();
    TwoEdits w;
    const QString shown = w.typeAndLeave("/02");
    const int last = QDate(now.year(), 2, 1).daysInMonth();
    EXPECT_EQ(shown, today(std::min(now.day(), last), 2, now.year()));
}

TEST(TEvDateEdit, DateFollowsTheTyping)
{
    TwoEdits w;
    w.a->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    w.a->setCursorPosition(0);
    QTest::keyClicks(w.a, "12052");
    const int year = QDate::currentDate().year() / 10 * 10 + 2;
    EXPECT_EQ(w.a->DateValue(), dateToSerial(QDate(year, 5, 12)));
}

TEST(TEvDateEdit, RefusedDateKeepsTheFocus)
{
    TwoEdits w;
    w.a->setAssumeDefault(false);
    int errors = 0;
    int exits = 0;
    w.a->setOnDateError([&](TEvDateEdit&) { ++errors; });
    QObject::connect(w.a, &TEvDateEdit::exited, [&] { ++exits; });
    w.typeAndLeave("32012026");
    QApplication::processEvents();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(w.a->hasFocus());
    EXPECT_TRUE(w.a->DateEmpty());
}

// Wherever the click that enters an empty edit lands, what is typed next
// fills the date from its first position; so does a click in an empty
// mask that already has the focus.
TEST(TEvDateEdit, TypingAfterAClickFillsTheDateFromItsStart)
{
    struct Case {
        const char* name;
        double where; // fraction of the mask's width; above 1: past its end
        bool focusedBefore;
    };
    const Case cases[] = {
        {"click at the start", 0.0, false},
        {"click in the middle", 0.5, false},
        {"click past the end", 3.0, false},
        {"click in the middle, focused", 0.5, true},
        {"click past the end, focused", 3.0, true},
    };
    for (const Case& c : cases) {
        TwoEdits w;
        if (c.focusedBefore) {
            w.b->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
        const QMargins m = w.b->textMargins() + w.b->contentsMargins();
        const int maskWidth = w.b->fontMetrics().horizontalAdvance(QStringLiteral("__/__/____"));
        const int x = std::min(w.b->width() - 2, m.left() + 2 + int(c.where * maskWidth));
        QTest::mouseClick(w.b, Qt::LeftButton, {}, QPoint(x, w.b->height() / 2));
        ASSERT_TRUE(w.b->hasFocus()) << c.name;
        QTest::keyClicks(w.b, QStringLiteral("31122025"));
        w.a->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(w.b->DateText(), "31/12/2025") << c.name;
    }
}

// A year no exercise has is refused on exit, as a date that does not exist
// is, even where the gaps of a date are filled in.
TEST(TEvDateEdit, YearOutsideTheExercisesIsRefused)
{
    const char* typed[] = {"13120220", "01011899", "01012100"};
    for (const char* keys : typed) {
        TwoEdits w; // AssumeDefault on, as on every screen
        int errors = 0;
        int exits = 0;
        w.a->setOnDateError([&](TEvDateEdit&) { ++errors; });
        QObject::connect(w.a, &TEvDateEdit::exited, [&] { ++exits; });
        w.typeAndLeave(QString::fromLatin1(keys));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.a->hasFocus(); }, 2000)) << keys;
        EXPECT_EQ(errors, 1) << keys;
        EXPECT_EQ(exits, 0) << keys;
        EXPECT_TRUE(w.a->DateEmpty()) << keys;
    }
    TwoEdits w;
    EXPECT_EQ(w.typeAndLeave(QStringLiteral("01011900")), "01/01/1900");
}

TEST(TEvDateEdit, DateTextAndDateValueWriters)
{
    TEvDateEdit e;
    e.setDateText("1/2/2026");
    EXPECT_EQ(e.DateValue(), dateToSerial(QDate(2026, 2, 1)));
    EXPECT_EQ(e.text(), "01/02/2026");

    e.setDateText("31/04/2026");
    EXPECT_TRUE(e.DateEmpty());
    EXPECT_EQ(e.text(), "");

    // A written serial is kept as written, time of day included.
    e.setDateValue(46023.5);
    EXPECT_EQ(e.DateValue(), 46023.5);
    EXPECT_EQ(e.DateText(), "01/01/2026");

    e.setCentury(false);
    EXPECT_EQ(e.DateText(), "01/01/26");
}

TEST(TEvDateEdit, EmptiedAfterExitShowsTheMaskAgain)
{
    TwoEdits w;
    w.typeAndLeave("5");
    w.a->setDateValue(kEmptyDate);
    EXPECT_EQ(w.a->displayText(), "");
    w.a->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(w.a->displayText(), "__/__/____");
}

TEST(TEvDateEdit, EnterAndEscActOnTheDialog)
{
    for (const auto& [key, expected] : {std::pair{Qt::Key_Return, QDialog::Accepted},
                                        std::pair{Qt::Key_Escape, QDialog::Rejected}}) {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* edit = new TEvDateEdit(&dialog);
        auto* ok = new QPushButton(QStringLiteral("&Ok"), &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        layout->addWidget(edit);
        layout->addWidget(ok);
        edit->setDateText("10/03/2026");
        int result = -1;
        QTimer::singleShot(0, &dialog, [&] {
            edit->setFocus(Qt::TabFocusReason);
            QTest::keyClick(edit, key);
            QTimer::singleShot(50, &dialog, [&] { dialog.done(99); });
        });
        result = dialog.exec();
        EXPECT_EQ(result, expected) << key;
        EXPECT_EQ(edit->DateText(), "10/03/2026");
    }
}

TEST(TEvDateEdit, KeyCClicksTheButtonUnlessDisabled)
{
    TwoEdits w;
    int clicks = 0;
    w.a->setOnBtnClick([&](TEvDateEdit&) { ++clicks; });
    EXPECT_FALSE(w.a->ShowButton());
    w.a->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(w.a, Qt::Key_C, Qt::NoModifier);
    EXPECT_EQ(clicks, 1);
    w.a->setEnabledBtn(false);
    QTest::keyClick(w.a, Qt::Key_C, Qt::NoModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(w.a->displayText(), "__/__/____");
}

// A double click as the window system delivers it: press, release, then
// the double-click event in place of the second press.
void doubleClick(QWidget* target, const QPoint& pos)
{
    QTest::mouseClick(target, Qt::LeftButton, {}, pos);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, target->mapToGlobal(pos), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dbl);
}

// Runs `pick` on the calendar once the edit has opened it.
void withCalendar(TEvDateEdit& edit, std::function<void(TFrmDateEdCal&)> pick)
{
    QTimer::singleShot(0, [pick] {
        TFrmDateEdCal& cal = TFrmDateEdCal::instance();
        pick(cal);
        if (cal.isVisible())
            cal.reject();
    });
    edit.ShowCalendar();
}

TEST(TEvDateEdit, CalendarPicksADayByDoubleClick)
{
    TwoEdits w;
    w.a->setShowButton(true);
    w.a->setDateText("15/03/2026");
    QString caption;
    withCalendar(*w.a, [&](TFrmDateEdCal& cal) {
        caption = cal.monthCaption();
        EXPECT_EQ(cal.ActiveDate(), QDate(2026, 3, 15));
        const QPoint cell = cal.cellOf(QDate(2026, 3, 20));
        QTableWidget* grid = cal.StrGrid();
        const QRect rect = grid->visualItemRect(grid->item(cell.y(), cell.x()));
        doubleClick(grid->viewport(), rect.center());
    });
    EXPECT_EQ(caption, "Março/2026");
    EXPECT_EQ(w.a->DateValue(), dateToSerial(QDate(2026, 3, 20)));
    EXPECT_EQ(w.a->text(), "20/03/2026");
}

TEST(TEvDateEdit, CalendarOnEmptyEditStartsTodayAndEscChangesNothing)
{
    TwoEdits w;
    withCalendar(*w.a, [&](TFrmDateEdCal& cal) {
        EXPECT_EQ(cal.ActiveDate(), QDate::currentDate());
        QTest::keyClick(cal.StrGrid(), Qt::Key_Escape);
        EXPECT_FALSE(cal.isVisible());
    });
    EXPECT_TRUE(w.a->DateEmpty());
}

TEST(TEvDateEdit, CalendarGreyDaySwitchesMonthAndEnterChooses)
{
    TwoEdits w;
    w.a->setDateText("15/03/2026");
    withCalendar(*w.a, [&](TFrmDateEdCal& cal) {
        // March 2026 starts on a Sunday, so row 1 is all March; the last
        // row holds April days.
        EXPECT_EQ(cal.cellDate(1, 0), QDate(2026, 3, 1));
        const QDate grey = cal.cellDate(6, 0);
        ASSERT_EQ(grey.month(), 4);
        cal.StrGrid()->setCurrentCell(6, 0);
        EXPECT_EQ(cal.ActiveDate(), grey);
        EXPECT_EQ(cal.monthCaption(), "Abril/2026");
        const QPoint cell = cal.cellOf(grey);
        EXPECT_EQ(cal.StrGrid()->currentRow(), cell.y());
        EXPECT_EQ(cal.StrGrid()->currentColumn(), cell.x());
        cal.UpDownMonthClick(1, Qt::ControlModifier);
        EXPECT_EQ(cal.ActiveDate(), grey.addYears(10));
        QTest::keyClick(cal.StrGrid(), Qt::Key_Return);
    });
    EXPECT_EQ(w.a->DateValue(), dateToSerial(QDate(2036, 4, 5)));
}

} // namespace

// The weekday titles fit their 25-pixel cells uncut, and the month arrows
// carry a picture that any button painter shows.
TEST(TEvDateEdit, CalendarTitlesFitAndMonthArrowsShow)
{
    TFrmDateEdCal& cal = TFrmDateEdCal::instance();
    auto* grid = cal.findChild<QTableWidget*>(QStringLiteral("StrGrid"));
    ASSERT_NE(grid, nullptr);
    QStringList titulos;
    const QFontMetrics fm(grid->font());
    for (int c = 0; c < 7; ++c) {
        const QString t = grid->item(0, c)->text();
        titulos << t;
        EXPECT_LT(fm.horizontalAdvance(t), grid->columnWidth(c)) << t.toStdString();
    }
    EXPECT_EQ(titulos, QStringList({"dom", "seg", "ter", "qua", "qui", "sex", QString::fromUtf8("sáb")}));
    for (const char* nome : {"MonthDown", "MonthUp"}) {
        auto* b = cal.findChild<QToolButton*>(QLatin1String(nome));
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_FALSE(b->icon().isNull()) << nome;
        EXPECT_LE(b->iconSize().width(), b->width() - 4) << nome;
    }
}
