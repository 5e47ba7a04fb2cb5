// A desktop with no program to open a spreadsheet: the opener answers
// false (the preview says so in Portuguese) and Qt's English line about
// the missing launcher goes to the program's log, not to the terminal.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/report/ProgramDetailsLog.h"
#include "platform/report/ReportExporter.h"

TEST(DesktopFileOpener, WithoutALauncherQtsLineGoesToTheLog)
{
    QTemporaryDir dir, semProgramas;
    const QString planilha = dir.filePath(QStringLiteral("rel.xlsx"));
    {
        QFile f(planilha);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList registrado;
    volda::report::setProgramDetailsLog([&registrado](const QString& texto) {
        registrado << texto;
        return QStringLiteral("/var/log/volda/detalhes.log");
    });
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(semProgramas.path()));
    const bool aberta = volda::report::desktopFileOpener()(planilha);
    qputenv("PATH", path);
    volda::report::setProgramDetailsLog({});

    EXPECT_FALSE(aberta);
    ASSERT_FALSE(registrado.isEmpty());
    EXPECT_TRUE(registrado.join(u'\n').contains(QStringLiteral("rel.xlsx"))) << registrado.join(u'\n').toStdString();
}
