// A resolution that names every file of a folder: the box keeps its first
// sentences whole and counts the rest, so that it and its button fit a
// 768-pixel screen; the whole text goes to the program's log and the run's
// error list.
#include <gtest/gtest.h>

#include <QStringList>

#include "export/run/LongMessage.h"
#include "platform/report/ProgramDetailsLog.h"
#include "support/RecordingMessageDialogs.h"
#include "support/RecordingRunView.h"

using namespace volda;

namespace {

// Lines of `text` wrapped at `width` characters, as a box wraps it at
// about its width.
int wrappedLines(const QString& text, int width)
{
    int lines = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        int at = 0;
        ++lines;
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            if (at > 0 && at + 1 + word.size() > width) {
                ++lines;
                at = 0;
            }
            at += (at > 0 ? 1 : 0) + int(word.size());
        }
    }
    return lines;
}

QString names(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("ARQUIVO%1.txt").arg(i, 2, 10, QChar(u'0'));
    return l.join(QStringLiteral(", "));
}

QString perFile(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("O arquivo ARQ%1.txt voltou para a pasta /srv/tce/LIC com o nome ARQ%1_2.txt, pois o "
                            "nome ARQ%1.txt já está em uso nela.")
                 .arg(i, 2, 10, QChar(u'0'));
    return l.join(u' ');
}

struct LogCapture {
    QStringList written;
    LogCapture()
    {
        report::setProgramDetailsLog([this](const QString& text) {
            written << text;
            return QStringLiteral("/opt/volda/VOLDA_DETALHES_ERROS.log");
        });
    }
    ~LogCapture() { report::setProgramDetailsLog({}); }
};

} // namespace

TEST(LongMessage, ManyFilesAreCountedAndTheWholeTextIsKept)
{
    const QString completed = QStringLiteral(
        "Uma geração anterior (ana, máquina CONTAB-02) parou entre a marcação e a publicação dos arquivos: a "
        "publicação foi concluída agora, e a pasta /srv/tce/LIC recebeu os arquivos dela.");
    const QString renamed =
        QStringLiteral("A pasta /srv/tce/LIC foi renomeada para /srv/tce/LIC_2, que mantém os arquivos anteriores.");
    const QString undone = QStringLiteral(
        "Uma geração anterior (ana) parou entre a marcação e a publicação dos arquivos. Ela foi desfeita, e a pasta "
        "/srv/tce/LIC mantém os arquivos anteriores.");
    const struct {
        const char* name;
        QString text;
        QStringList kept;   // whole, in this order
        QString counted;
    } cases[] = {
        {"a sentence per file", completed + u' ' + perFile(40) + u' ' + renamed,
         {completed, perFile(2), QStringLiteral("… e mais 38 arquivos na mesma situação."), renamed}, {}},
        {"a list of names", undone + u' ' + names(60)
                                + QStringLiteral(" não pôde voltar para a pasta e está em /srv/tce/.LIC.volda-run-7 "
                                                 "até a próxima geração."),
         {undone, QStringLiteral("ARQUIVO01.txt, ARQUIVO02.txt, ARQUIVO03.txt e mais 57 arquivos não pôde voltar "
                                 "para a pasta e está em /srv/tce/.LIC.volda-run-7 até a próxima geração.")},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        test::RecordingMessageDialogs dialogs;
        test::RecordingRunView view;
        exportrun::tellLong(dialogs, &view, c.text, ui::DialogType::Information);

        EXPECT_EQ(view.memo, QStringList{c.text});
        EXPECT_EQ(log.written, QStringList{c.text});
        ASSERT_EQ(dialogs.texts().size(), 1);
        const QString shown = dialogs.texts().first();
        EXPECT_LE(shown.size(), 1500) << shown.toStdString();
        EXPECT_LE(wrappedLines(shown, 70), 15) << shown.toStdString();
        qsizetype at = 0;
        for (const QString& part : c.kept) {
            const qsizetype found = shown.indexOf(part, at);
            EXPECT_GE(found, 0) << part.toStdString() << "\n in: " << shown.toStdString();
            at = found < 0 ? at : found + part.size();
        }
        EXPECT_TRUE(shown.endsWith(QStringLiteral(" O texto completo está no registro do programa "
                                                  "(/opt/volda/VOLDA_DETALHES_ERROS.log) e na lista de erros desta "
                                                  "geração.")))
            << shown.toStdString();
    }
}

// What fits is shown as it is, and logged nowhere else: within the bound a
// list of names and a repeated sentence stay whole.
TEST(LongMessage, TextThatFitsIsShownAsItIs)
{
    const QString sentence = QStringLiteral("A pasta /srv/tce/LIC foi renomeada para /srv/tce/LIC_2, que mantém os "
                                            "arquivos anteriores, pois os arquivos ARQ01.txt, ARQ02.txt, ARQ03.txt, "
                                            "ARQ04.txt, ARQ05.txt e ARQ06.txt não puderam voltar.");
    for (const QString& text : {sentence, QStringList(3, sentence).join(u' ')}) {
        LogCapture log;
        test::RecordingMessageDialogs dialogs;
        exportrun::tellLong(dialogs, nullptr, text, ui::DialogType::Warning);
        EXPECT_EQ(dialogs.texts(), QStringList{text});
        EXPECT_TRUE(log.written.isEmpty());
        EXPECT_FALSE(exportrun::shortenedForBox(text));
    }
}

// Without a log and a view the box still fits: it cannot say where the
// whole text went, and says nothing of it.
TEST(LongMessage, ShortenedWithoutLogOrView)
{
    test::RecordingMessageDialogs dialogs;
    exportrun::tellLong(dialogs, nullptr, perFile(200), ui::DialogType::Information);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(dialogs.texts().first(), perFile(2) + QStringLiteral(" … e mais 198 arquivos na mesma situação."));
}
