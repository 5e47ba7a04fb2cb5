// DOCUMENTO_LIC.txt: one record per document of a selected procurement's
// events, the documents saved byte for byte beside the file under their
// names, the supplier only for the listed document types.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "licitacon/fixture/LicitaconFixture.h"
#include "licitacon/writers/DOCUMENTO_LIC.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::Columns;
using volda::licitacon::test::LicitaconRun;

namespace {

class DocumentoLic : public LicitaconRun {
public:
    void document(int codevento, const db::Value& content, const db::Value& tipo = "PDF", const Columns& extra = {})
    {
        Columns c = {{"CODDOCUMENTO", ++lastDocument}, {"CODEVENTO", codevento}, {"TITULO", "DOC"},
                     {"ARQDIGITAL", content}, {"TPARQDIGITAL", tipo}};
        c.insert(c.end(), extra.begin(), extra.end());
        insert("VOLDA_DOCUMENTO", c);
    }
    int lastDocument = 0;
};

} // namespace

TEST(DocumentoLicName, BuiltFromEventKey)
{
    const struct {
        const char* numlic;
        const char* sq;
        const char* tipo;
        const char* name;
    } cases[] = {
        {"12", "5", "PDF", "Licitacao_12_5.PDF"},
        {"1.2", "3-4/5", "pdf", "Licitacao_1_2_3_4_5.pdf"},
        {"12", "", "PDF", ""},
        {"", "5", "PDF", ""},
        {"12", "5", "", ""},
        {"12", "5", "  ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DOCUMENTO_LIC::documentName(c.numlic, c.sq, c.tipo), QLatin1String(c.name)) << c.numlic << c.sq;
    EXPECT_EQ(DOCUMENTO_LIC::documentName("1", "2", QString(300, u'x')).size(), 200);
}

TEST_F(DocumentoLic, RecordsAndSavedDocuments)
{
    const QByteArray pdf("%PDF-1.4\r\n\x00\xff\x80 edital\n", 22);
    const QByteArray ata("%PDF-1.4\nata\x00", 13);
    addProcurement(1);
    insert("DESFOR", {{"CODIF", 40}, {"NOME", "PROPONENTE"}, {"CODTIP", "01"}, {"AUDESP_NUMERO", "11222333000181"}});
    // Two documents of one event with the same file type: both kept.
    const int edital = addEvent(1, {{"SQ_EVENTO", 5}});
    document(edital, pdf);
    document(edital, ata, "PDF", {{"CODIF", 40}});
    // A proposal document names its supplier. A document without content
    // (null, empty or blanks) is an error of its record: no file, and the
    // record names none.
    const int proposta = addEvent(1, {{"SQ_EVENTO", 6}, {"TIPO_FASE", "HAB"}, {"TIPO_EVENTO", "PRP"},
                                      {"TIPO_DOCUMENTO", "PPR"}});
    document(proposta, QByteArray("proposta"), "docx", {{"CODIF", 40}});
    const int semArquivo = addEvent(1, {{"SQ_EVENTO", 7}, {"TIPO_EVENTO", "___"}, {"TIPO_DOCUMENTO", "ATA"}});
    document(semArquivo, db::Value(), "PDF", {{"CODIF", 40}});
    document(semArquivo, QByteArray(" \r\n "), "TXT");
    const int vazio = addEvent(1, {{"SQ_EVENTO", 9}});
    document(vazio, QByteArray(), "PDF");
    // Content without a file type: no file, a logged error, the run goes on.
    const int semTipo = addEvent(1, {{"SQ_EVENTO", 8}});
    document(semTipo, QByteArray("conteudo"), db::Value());
    // Not exported: closing events, no event type, no phase, another
    // entity's procurement.
    for (const char* t : {"ENC", "EFI", "EFH", "EFC"})
        document(addEvent(1, {{"TIPO_EVENTO", t}}), pdf);
    document(addEvent(1, {{"TIPO_EVENTO", db::Value()}}), pdf);
    document(addEvent(1, {{"TIPO_FASE", "___"}}), pdf);
    addProcurement(2, {{"EMPRESA", 2}});
    document(addEvent(2), pdf);

    ASSERT_TRUE(prepare());
    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    const QStringList l = records("DOCUMENTO_LIC.txt");
    EXPECT_EQ(l, QStringList({
                            "1|2024|PRE|EDT|Licitacao_1001_5.PDF|INT|5||",
                            "1|2024|PRE|EDT|Licitacao_1001_5_2.PDF|INT|5||",
                            "1|2024|PRE|PPR|Licitacao_1001_6.docx|HAB|6|J|11222333000181",
                            "1|2024|PRE|ATA||INT|||",
                            "1|2024|PRE|ATA||INT|||",
                            "1|2024|PRE|EDT||INT|8||",
                            "1|2024|PRE|EDT||INT|9||",
                        }))
        << l.join(u'\n').toStdString();

    EXPECT_EQ(bytes("Licitacao_1001_5.PDF"), pdf);
    EXPECT_EQ(bytes("Licitacao_1001_5_2.PDF"), ata);
    EXPECT_EQ(bytes("Licitacao_1001_6.docx"), QByteArray("proposta"));
    for (const char* absent : {"Licitacao_1001_7.PDF", "Licitacao_1001_7.TXT", "Licitacao_1001_8.",
                               "Licitacao_1001_9.PDF"})
        EXPECT_FALSE(QFile::exists(path(absent))) << absent;
    const QStringList saved = QDir(out.path()).entryList({"Licitacao_*"}, QDir::Files);
    EXPECT_EQ(saved.size(), 3) << saved.join(u' ').toStdString();

    EXPECT_EQ(logged("DOCUMENTO_LIC"), QStringList({"DOC02 LICITAÇÃO: 000001/24, SQ. EVENTO: 7, DOCUMENTO: DOC",
                                                    "DOC01 LICITAÇÃO: 000001/24, SQ. EVENTO: 8, DOCUMENTO: DOC",
                                                    "DOC02 LICITAÇÃO: 000001/24, SQ. EVENTO: 9, DOCUMENTO: DOC"}));
    // Later files were still written.
    EXPECT_FALSE(lines("ALTERACAO.txt").isEmpty());
}

// A file of the user's under a document's name, in a folder with no set: it
// is never overwritten; the document takes the next free name, which the
// record carries, and a second run does the same.
TEST_F(DocumentoLic, UsersFileUnderADocumentsNameIsNeverOverwritten)
{
    const QByteArray pdf("%PDF-1.4\nedital\n");
    addProcurement(1);
    document(addEvent(1, {{"SQ_EVENTO", 5}}), pdf);
    QFile user(path("Licitacao_1001_5.PDF"));
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    user.write("do usuário");
    user.close();
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(prepare());
        EXPECT_EQ(run(), RunOutcome::Success);
        EXPECT_EQ(records("DOCUMENTO_LIC.txt"), QStringList{"1|2024|PRE|EDT|Licitacao_1001_5_2.PDF|INT|5||"});
        EXPECT_EQ(bytes("Licitacao_1001_5.PDF"), QByteArray("do usuário"));
        EXPECT_EQ(bytes("Licitacao_1001_5_2.PDF"), pdf);
        // The next pass sends the procurement again.
        db().exec("update CADLIC set ENVIOTCE = null, DTENVIO_TCE = null");
        db().exec("update CADLICITACAO set ENVIOU_TCE = null, DTENVIO_TCE = null");
    }
}
