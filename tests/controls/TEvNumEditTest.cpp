#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/forms/TEvNumEdit.h"
#include "controls/forms/TFrmNumEdCalc.h"

using namespace volda::controls;
using volda::Decimal;

namespace {

Decimal dec(const char* text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// A window with two numeric edits, active so that focus moves for real.
struct TwoEdits {
    QWidget window;
    TEvNumEdit* a;
    TEvNumEdit* b;

    TwoEdits()
    {
        auto* layout = new QVBoxLayout(&window);
        a = new TEvNumEdit(&window);
        b = new TEvNumEdit(&window);
        a->setMinimumWidth(200);
        layout->addWidget(a);
        layout->addWidget(b);
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
        b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    void enter()
    {
        a->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    void leave()
    {
        b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

TEST(TEvNumEdit, TypingAndLeavingFormatsTheValue)
{
    TwoEdits w;
    EXPECT_EQ(w.a->Value(), Decimal());
    EXPECT_EQ(w.a->unfocusedText(), "0,00");
    w.enter();
    QTest::keyClicks(w.a, "1234,5");
    EXPECT_EQ(w.a->text(), "1234,5");
    w.leave();
    EXPECT_EQ(w.a->text(), "1234,50");
    EXPECT_EQ(w.a->unfocusedText(), "1.234,50");
    EXPECT_EQ(w.a->Value(), dec("1234.5"));
    EXPECT_TRUE(w.a->isModified());

    w.a->setShowSeparator(false);
    EXPECT_EQ(w.a->unfocusedText(), "1234,50");

    // Entering and leaving without a change is not a modification.
    w.enter();
    w.leave();
    EXPECT_FALSE(w.a->isModified());
}

TEST(TEvNumEdit, KeysInTheEdit)
{
    TwoEdits w;
    w.enter();
    QTest::keyClicks(w.a, "15");
    w.a->setCursorPosition(1);
    QTest::keyClick(w.a, Qt::Key_Minus);
    EXPECT_EQ(w.a->text(), "-15");
    EXPECT_EQ(w.a->cursorPosition(), 2);
    w.a->setCursorPosition(0);
    QTest::keyClicks(w.a, "7x");
    EXPECT_EQ(w.a->text(), "-15");
    w.a->setCursorPosition(3);
    // A second separator jumps behind the first; the digit then takes the
    // place of the first decimal within the fixed two.
    QTest::keyClicks(w.a, ".25.9");
    EXPECT_EQ(w.a->text(), "-15,92");

    // Enter and Esc are left to the window.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w.a, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(w.a->text(), "-15,92");
}

TEST(TEvNumEdit, DecimalsAndValue)
{
    TwoEdits w;
    w.a->setDecimals(0);
    w.enter();
    QTest::keyClicks(w.a, "12,5");
    EXPECT_EQ(w.a->text(), "125");
    w.leave();

    w.a->setDecimals(2);
    EXPECT_EQ(w.a->text(), "125,00");
    w.a->setDecimals(19); // ignored
    EXPECT_EQ(w.a->Decimals(), 2);
    w.a->setValue(dec("-3.456"));
    EXPECT_EQ(w.a->text(), "-3,46");
    EXPECT_EQ(w.a->Value(), dec("-3.46"));
}

TEST(TEvNumEdit, PasteReadsTheNumber)
{
    TwoEdits w;
    w.enter();
    QApplication::clipboard()->setText(QStringLiteral("R$ 1.234,56"));
    QTest::keyClick(w.a, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.a->text(), "1234,56");
    QApplication::clipboard()->setText(QStringLiteral("-56"));
    w.a->Paste();
    EXPECT_EQ(w.a->text(), "-56");
    QApplication::clipboard()->setText(QStringLiteral("3,14159"));
    w.a->Paste();
    EXPECT_EQ(w.a->text(), "3,14"); // decimals beyond the edit's are refused
}

TEST(TEvNumEdit, RangeIsCheckedOnExit)
{
    TwoEdits w;
    int refused = 0;
    w.a->setOnOutOfRange([&](TEvNumEdit&) { ++refused; });
    w.a->setMaxValue(Decimal::fromInt(100));
    w.enter();
    QTest::keyClicks(w.a, "150");
    w.leave();
    EXPECT_EQ(refused, 1);
    QApplication::processEvents();
    EXPECT_TRUE(w.a->hasFocus());
    EXPECT_EQ(w.a->selectedText(), "150,00");

    w.a->setText(QStringLiteral("50"));
    int exits = 0;
    QObject::connect(w.a, &TEvNumEdit::exited, [&] { ++exits; });
    w.leave();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(exits, 1);

    // Both bounds 0: no check at all.
    w.a->setMaxValue(Decimal());
    w.enter();
    w.a->setText(QStringLiteral("-99999"));
    w.leave();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(exits, 2);
}

// Runs `play` on the calculator once the edit has opened it.
void withCalculator(TEvNumEdit& edit, std::function<void(TFrmNumEdCalc&)> play)
{
    QTimer::singleShot(0, [play] {
        TFrmNumEdCalc& calc = TFrmNumEdCalc::instance();
        play(calc);
        if (calc.isVisible())
            calc.reject();
    });
    edit.ShowCalculator();
}

TEST(TEvNumEdit, CalculatorResultGoesIntoTheEdit)
{
    TwoEdits w;
    w.enter();
    w.a->setValue(Decimal::fromInt(7));
    withCalculator(*w.a, [](TFrmNumEdCalc& calc) {
        EXPECT_EQ(calc.displayText(), "7");
        calc.buttonNamed(QStringLiteral("BtnAdd"))->click();
        calc.buttonNamed(QStringLiteral("Btn3"))->click();
        QTest::keyClick(&calc, Qt::Key_Return);
        EXPECT_EQ(calc.displayText(), "10");
        QTest::keyClick(&calc, Qt::Key_O);
    });
    EXPECT_EQ(w.a->Value(), Decimal::fromInt(10));
}

TEST(TEvNumEdit, CalculatorErrorLeavesTheEditAlone)
{
    TwoEdits w;
    w.enter();
    w.a->setValue(Decimal::fromInt(10));
    withCalculator(*w.a, [](TFrmNumEdCalc& calc) {
        QTest::keyClicks(&calc, "/0=");
        EXPECT_EQ(calc.displayText(), "E");
        calc.BtnOKClick();
        EXPECT_FALSE(calc.isVisible());
    });
    EXPECT_EQ(w.a->text(), "10,00");

    // The key C opens the calculator; C there closes it without a change.
    bool opened = false;
    QTimer::singleShot(0, [&] {
        TFrmNumEdCalc& calc = TFrmNumEdCalc::instance();
        opened = calc.isVisible();
        QTest::keyClicks(&calc, "5c");
    });
    QTest::keyClick(w.a, Qt::Key_C);
    EXPECT_TRUE(opened);
    EXPECT_EQ(w.a->text(), "10,00");
}

} // namespace
