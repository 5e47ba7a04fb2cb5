// Every previous-period writer that reads last year's files takes a file
// only when its header carries the run's CNPJ and last year: another
// entity's or another year's file refuses the run before a line of it is
// written.
#include "PreviousWriterFixture.h"

#include <functional>

#include "siapc/frame/PadErrors.h"
#include "siapc_previous/writers/PreviousWriters.h"

using namespace volda;
using namespace volda::siapc;
using volda::siapc_previous::test::PreviousWriterFixture;

class PreviousHeader : public PreviousWriterFixture {};

TEST_F(PreviousHeader, AnotherEntitysOrYearsFileRefusesTheRun)
{
    struct Writer {
        const char* file;
        std::function<std::unique_ptr<PadWriter>()> make;
    } writers[] = {
        {"BAL_REC.TXT", &siapc_previous::makeBREC_ANT},
        {"RECEITA.TXT", &siapc_previous::makeREC_ANT},
        {"BVER_ENC.TXT", &siapc_previous::makeBVER_ANT},
        {"EMPENHO.TXT", &siapc_previous::makeBRUB_ANT},
    };
    struct Header {
        const char* name;
        QString line;
        const char* refusal;
    } headers[] = {
        {"the year before last", previousHeader(QString::fromLatin1(kCnpj), QStringLiteral("2024")),
         "pois o mesmo não pertence ao ano correspondente\r\rAno do arquivo : 2024\rAno correto : 2025"},
        {"the chamber's CNPJ", previousHeader(QStringLiteral("98765432000110")),
         "pois o mesmo não pertence ao CNPJ selecionado\r\rCNPJ do arquivo : 98765432000110"},
    };
    for (const char* other : {"LIQUIDAC.TXT", "PAGAMENT.TXT"})
        writePrevious(QString::fromLatin1(other), {});
    for (const Writer& w : writers) {
        for (const Header& h : headers) {
            SCOPED_TRACE(std::string(w.file) + ", " + h.name);
            writePrevious(QString::fromLatin1(w.file), {}, h.line);
            try {
                w.make()->run(*ctx);
                ADD_FAILURE() << "taken";
            } catch (const RunError& e) {
                EXPECT_TRUE(e.refusal());
                EXPECT_TRUE(e.message().contains(QStringLiteral("Verifique o arquivo : ")
                                                 + previous.filePath(QString::fromLatin1(w.file))))
                    << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(h.refusal))) << e.message().toStdString();
            }
            EXPECT_EQ(view.rows.back().state, FileStatus::NotWritten);
        }
    }
    EXPECT_TRUE(dialogs.shown().empty());
}
