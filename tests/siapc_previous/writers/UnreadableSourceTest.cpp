// Every previous-period writer reading last year's files stops the run with
// "Erro ao importar arquivo." when its source cannot be read, naming the
// file and the cause, and never reports it as a cancel.
#include "PreviousWriterFixture.h"

#include <functional>

#include <QDir>

#include "siapc/frame/PadErrors.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc_previous/writers/PreviousWriters.h"

using namespace volda;
using namespace volda::siapc;
using volda::siapc_previous::test::PreviousWriterFixture;

class UnreadableSource : public PreviousWriterFixture {};

TEST_F(UnreadableSource, SourceThatCannotBeOpenedEndsTheRun)
{
    struct Case { const char* file; std::function<std::unique_ptr<PadWriter>()> make; } cases[] = {
        {"BAL_REC.TXT", &siapc_previous::makeBREC_ANT},
        {"RECEITA.TXT", &siapc_previous::makeREC_ANT},
        {"EMPENHO.TXT", &siapc_previous::makeBRUB_ANT},
        {"BVER_ENC.TXT", &siapc_previous::makeBVER_ANT},
    };
    for (const char* other : {"LIQUIDAC.TXT", "PAGAMENT.TXT"})
        writePrevious(QString::fromLatin1(other), {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A folder where the file should be: found, but not readable as a file.
        ASSERT_TRUE(QDir(previous.path()).mkdir(QString::fromLatin1(c.file)));
        try {
            c.make()->run(*ctx);
            ADD_FAILURE() << "no error";
        } catch (const RunError& e) {
            // A failure of the run, naming the file and why it could not be read.
            EXPECT_FALSE(e.refusal());
            EXPECT_EQ(e.message(), QStringLiteral("Erro ao importar arquivo.\rArquivo ")
                                       + previous.filePath(QString::fromLatin1(c.file))
                                       + QStringLiteral(": existe uma pasta com esse nome"));
        }
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(UnreadableSource, CommitmentAmountThatIsNoNumberEndsTheRun)
{
    QString line = compose(EMPENHO_layout(), {{"NUMERO_EMPENHO", "0002025000001"}, {"DATAE", "10032025"},
                                              {"VADEM", *Decimal::parse(u"10.00")}});
    line.replace(65, 11, QStringLiteral("0000000001X"));
    writePrevious(QStringLiteral("EMPENHO.TXT"), {line});
    writePrevious(QStringLiteral("LIQUIDAC.TXT"), {});
    writePrevious(QStringLiteral("PAGAMENT.TXT"), {});
    try {
        siapc_previous::makeBRUB_ANT()->run(*ctx);
        ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao importar arquivo.\r")
                                           + previous.filePath(QStringLiteral("EMPENHO.TXT"))))
            << e.message().toStdString();
    }
}
