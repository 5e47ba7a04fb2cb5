#include <QApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

// Every test executable gets a QApplication so that widget tests and code
// that touches QPixmap/QFont work; the offscreen platform keeps it headless.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
