#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "controls/ControlTag.h"
#include "controls/forms/TEvFocusColor.h"
#include "controls/forms/TEvNumEdit.h"

using namespace volda::controls;

namespace {

const QColor kGreen(0xC0, 0xDC, 0xC0);

struct Window {
    QWidget window;
    QLineEdit* edit;
    TEvNumEdit* number;
    QPushButton* button;
    QLineEdit* skipped;
    QComboBox* combo;

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        number = new TEvNumEdit(&window);
        button = new QPushButton(QStringLiteral("OK"), &window);
        skipped = new QLineEdit(&window);
        setControlTag(*skipped, 99);
        combo = new QComboBox(&window);
        for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(number),
                           static_cast<QWidget*>(button), static_cast<QWidget*>(skipped),
                           static_cast<QWidget*>(combo)})
            layout->addWidget(w);
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
    }

    static void focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

QColor base(const QWidget* w)
{
    return w->palette().color(QPalette::Base);
}

TEST(TEvFocusColor, ColoursTheFocusedKindAndRestores)
{
    Window w;
    Window::focus(w.button);
    const QColor own = base(w.edit);
    TEvFocusColor focusColor(&w.window);
    focusColor.setColor(kGreen);
    focusColor.setChangeFont(false);
    focusColor.setSkipTag(99);
    int asked = 0;
    focusColor.setOnChangeControl([&](TEvFocusColor&, QWidget*, bool&) { ++asked; });

    struct Step {
        QWidget* target;
        QWidget* coloured; // null: nothing highlighted
    };
    const Step steps[] = {
        {w.edit, w.edit},
        {w.number, w.number}, // the numeric edit is an edit too
        {w.button, nullptr},  // a button is no highlighted kind
        {w.skipped, nullptr}, // tag 99 is skipped
        {w.combo, w.combo},
    };
    for (const Step& s : steps) {
        Window::focus(s.target);
        EXPECT_EQ(TEvFocusColor::highlighted(), s.coloured);
        for (QWidget* other : {static_cast<QWidget*>(w.edit), static_cast<QWidget*>(w.number),
                               static_cast<QWidget*>(w.skipped)})
            EXPECT_EQ(base(other) == kGreen, other == s.coloured);
    }
    EXPECT_EQ(base(w.edit), own);
    EXPECT_FALSE(w.edit->testAttribute(Qt::WA_SetPalette)); // the inherited palette is back
    EXPECT_EQ(asked, 3); // never for the button or the skipped edit
}

TEST(TEvFocusColor, HandlerRefusalSwitchesAndColourChange)
{
    Window w;
    TEvFocusColor focusColor(&w.window);
    focusColor.setColor(kGreen);
    focusColor.setOnChangeControl([&](TEvFocusColor&, QWidget* c, bool& change) { change = c != w.number; });
    Window::focus(w.number);
    EXPECT_NE(base(w.number), kGreen);

    Window::focus(w.edit);
    EXPECT_EQ(base(w.edit), kGreen);
    focusColor.setColor(Qt::yellow); // recolours the focused edit at once
    EXPECT_EQ(base(w.edit), QColor(Qt::yellow));

    // Both switches off: the highlighted edit is restored, nothing new.
    focusColor.setChangeColor(false);
    focusColor.setChangeFont(false);
    EXPECT_EQ(TEvFocusColor::highlighted(), nullptr);
    EXPECT_NE(base(w.edit), QColor(Qt::yellow));
}

TEST(TEvFocusColor, SpecialControlsFontAndFreedControl)
{
    Window w;
    TEvFocusColor focusColor(&w.window);
    focusColor.setColor(kGreen);
    QFont big = w.window.font();
    big.setPointSize(big.pointSize() + 6);
    focusColor.setFont(big);
    focusColor.setSpecialControls({QStringLiteral("qpushbutton")});
    Window::focus(w.button);
    EXPECT_EQ(TEvFocusColor::highlighted(), w.button);
    EXPECT_EQ(w.button->font().pointSize(), big.pointSize());

    Window::focus(w.edit);
    EXPECT_NE(w.button->font().pointSize(), big.pointSize());
    delete w.edit; // highlighted and freed: forgotten, nothing dangles
    EXPECT_EQ(TEvFocusColor::highlighted(), nullptr);
    Window::focus(w.number);
    EXPECT_EQ(TEvFocusColor::highlighted(), w.number);
}

TEST(TEvFocusColor, DestroyedComponentStopsAndRestores)
{
    Window w;
    {
        TEvFocusColor focusColor(&w.window);
        focusColor.setColor(kGreen);
        Window::focus(w.edit);
        EXPECT_EQ(base(w.edit), kGreen);
    }
    EXPECT_NE(base(w.edit), kGreen);
    Window::focus(w.number); // no handler of a destroyed component runs
    EXPECT_NE(base(w.number), kGreen);
}

} // namespace
