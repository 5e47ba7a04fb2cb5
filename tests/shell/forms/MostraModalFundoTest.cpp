/*
 * Checks MostraModalFundo, which runs a dialog modally over a curtain window and returns the
 * dialog's result. Every nested call takes the next free curtain level, up to five, and gives it
 * back on return. Since the call blocks, each ScriptedDialog carries a script that runs once it is
 * shown, looks at the curtains through FundoEmUso and then closes the dialog. What a script sees
 * is copied to locals and compared after the return.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "shell/forms/FormInterposer.h"
#include "shell/forms/MostraModalFundo.h"

namespace {

using volda::shell::FundoEmUso;
using volda::shell::MostraModalFundo;

// A dialog that runs `onShown` once it is on screen.
class ScriptedDialog : public QDialog {
public:
    explicit ScriptedDialog(std::function<void(ScriptedDialog&)> onShown)
        : m_onShown(std::move(onShown))
    {
    }
    bool wasShown = false;

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        wasShown = true;
        // Deferred so that the script runs from the event loop, after the show event is done, and
        // can open further dialogs or close this one. With this as context the call is dropped if
        // the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] { m_onShown(*this); });
    }

private:
    std::function<void(ScriptedDialog&)> m_onShown;
};

QString curtainClass(int level)
{
    // FundoEmUso gives null for a level not in use, which becomes an empty name here.
    QDialog* curtain = FundoEmUso(level);
    return curtain ? volda::shell::FormInterposer::formClassName(*curtain) : QString();
}

bool allFree()
{
    for (int i = 0; i < volda::shell::kFundoLevels; ++i) {
        if (FundoEmUso(i))
            return false;
    }
    return true;
}

TEST(MostraModalFundo, ShowsTheDialogOverACurtainAndReturnsItsResult)
{
    QRect curtainGeometry;
    QString level0;
    bool curtainVisible = false;
    ScriptedDialog dialog([&](ScriptedDialog& d) {
        // Read while the dialog is still open, because the level is free again once
        // MostraModalFundo returns.
        level0 = curtainClass(0);
        curtainVisible = FundoEmUso(0) && FundoEmUso(0)->isVisible();
        curtainGeometry = FundoEmUso(0) ? FundoEmUso(0)->geometry() : QRect();
        d.done(5);
    });
    EXPECT_EQ(MostraModalFundo(dialog), 5);
    EXPECT_EQ(level0, "TFrmFundo");
    EXPECT_TRUE(curtainVisible);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(curtainGeometry.topLeft(), QPoint(0, 0));
    // The curtain starts at the screen's origin and reaches the far edge of the available area.
    // With an area at y = 30 and 1050 high it must be 1080 high, covering the strip above as well.
    EXPECT_EQ(curtainGeometry.width(), area.x() + area.width());
    EXPECT_EQ(curtainGeometry.height(), area.y() + area.height());
    EXPECT_TRUE(allFree());
}

TEST(MostraModalFundo, NestedDialogTakesTheNextCurtain)
{
    QString inner;
    int innerResult = -1;
    ScriptedDialog second([&](ScriptedDialog& d) {
        inner = curtainClass(1);
        d.accept();
    });
    ScriptedDialog first([&](ScriptedDialog& d) {
        // Called from the first dialog's script, so level 0 is still taken and the second dialog
        // gets level 1. The first is closed only after the inner call has returned.
        innerResult = MostraModalFundo(second);
        d.reject();
    });
    EXPECT_EQ(MostraModalFundo(first), QDialog::Rejected);
    EXPECT_EQ(innerResult, QDialog::Accepted);
    EXPECT_EQ(inner, "TFrmFundo2");
    EXPECT_TRUE(allFree());
}

TEST(MostraModalFundo, FiveCurtainsStackAndASixthIsRefused)
{
    ScriptedDialog sixth([](ScriptedDialog& d) { d.accept(); });
    int sixthResult = -1;
    QStringList classes;
    std::vector<std::unique_ptr<ScriptedDialog>> dialogs;
    // Opens dialogs inside each other. The first one calls this with depth 1 and holds level 0;
    // depths 1 to 4 each open one more, filling levels 1 to 4. At depth 5 all five curtains are up
    // and the sixth dialog is tried.
    std::function<void(ScriptedDialog&, int)> nest = [&](ScriptedDialog& d, int depth) {
        if (depth == 5) {
            for (int i = 0; i < 5; ++i)
                classes << curtainClass(i);
            sixthResult = MostraModalFundo(sixth);
        } else {
            // The vector grows during the nested calls, but the dialogs stay at their addresses
            // because it holds only pointers to them. depth is captured by value since each dialog
            // needs its own.
            dialogs.push_back(std::make_unique<ScriptedDialog>(
                [&nest, depth](ScriptedDialog& next) { nest(next, depth + 1); }));
            MostraModalFundo(*dialogs.back());
        }
        d.accept();
    };
    ScriptedDialog first([&](ScriptedDialog& d) { nest(d, 1); });
    EXPECT_EQ(MostraModalFundo(first), QDialog::Accepted);
    EXPECT_EQ(classes, QStringList({"TFrmFundo", "TFrmFundo2", "TFrmFundo3", "TFrmFundo4", "TFrmFundo5"}));
    // A refused dialog returns 0, the same value as QDialog::Rejected, so a caller cannot tell the
    // two apart. The -1 set at the start proves that the call was reached.
    EXPECT_EQ(sixthResult, 0);
    EXPECT_FALSE(sixth.wasShown);
    EXPECT_TRUE(allFree());
}

TEST(MostraModalFundo, AltF4DoesNothingOnTheFirstCurtain)
{
    bool stillOpen = false;
    ScriptedDialog dialog([&](ScriptedDialog& d) {
        QDialog* curtain = FundoEmUso(0);
        QTest::keyClick(curtain, Qt::Key_F4, Qt::AltModifier);
        // Alt+F4 handled by the window system arrives as its close request.
        curtain->windowHandle()->close();
        // Escape would normally reject a QDialog, so the curtain has to ignore it too.
        QTest::keyClick(curtain, Qt::Key_Escape);
        stillOpen = curtain->isVisible() && FundoEmUso(0) == curtain;
        d.accept();
    });
    EXPECT_EQ(MostraModalFundo(dialog), QDialog::Accepted);
    EXPECT_TRUE(stillOpen);
}

} // namespace
