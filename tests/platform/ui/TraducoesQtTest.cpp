#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QIcon>
#include <QLocale>
#include <QTranslator>

#include "platform/ui/forms/TraducoesQt.h"

// The toolkit's standard buttons and dialogs speak Portuguese once the
// translations are installed (the package is part of the set-up).
TEST(TraducoesQt, ToolkitTextsSpeakPortuguese)
{
    QCoreApplication* app = QCoreApplication::instance();
    const QLocale anterior;
    ASSERT_TRUE(volda::ui::InstalaTraducoesQt(*app));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
    EXPECT_EQ(QLocale().dayName(1, QLocale::LongFormat), QStringLiteral("segunda-feira"));

    for (QTranslator* t : app->findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(t);
    QLocale::setDefault(anterior);
    EXPECT_FALSE(volda::ui::IconeVolda().isNull());
}
