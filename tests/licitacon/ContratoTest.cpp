// The contract files CONTRATO, DOTACAO_CON, EVENTO_CON, DOCUMENTO_CON and
// RESPONSAVEL_CON: contracts of procurements (CADLIC) and of the contracts
// module alone (CADLICITACAO), their checks, the documents saved beside the
// files, and the contracts that cannot be written whole.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "licitacon/fixture/LicitaconFixture.h"
#include "licitacon/writers/DOCUMENTO_CON.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::Columns;
using volda::licitacon::test::LicitaconRun;

namespace {

// Tests add rows on top of the people seeded here, call run() once, and compare what reached the
// output folder with the error log. A contract belongs to one of two branches: a small procurement
// number means a procurement written by addProcurement, while 2000 and above means a row written
// by moduleProcurement.
class Contratos : public LicitaconRun {
public:
    // The base set-up runs first, so that the people below are added to the state it has prepared.
    void SetUp() override
    {
        LicitaconRun::SetUp();
        // Person 50 is the contractor that contract() uses unless a test names another. Its digits
        // 11222333000181 come back in the expected records behind the letter J.
        addPerson(50, {{"NOME", "CONSTRUTORA ALFA LTDA"}, {"NOMEFOR", "CONSTRUTORA ALFA LTDA"},
                       {"AUDESP_NUMERO", "11222333000181"}, {"INSMF", "11.222.333/0001-81"}});
        // The document is stored with punctuation on purpose: RESPONSAVEL_CON must write it as
        // 12345678909, digits only, behind the letter F.
        insert("DESFOR", {{"CODIF", 51}, {"NOME", "JOSE FISCAL"}, {"CODTIP", "02"}, {"AUDESP_NUMERO", "123.456.789-09"}});
        // For a foreign supplier the ESTRANGEIRO_DOC must win over AUDESP_NUMERO, so CONTRATO
        // expects E and P12345, and a 99 in that place would mean the wrong column was read.
        insert("DESFOR", {{"CODIF", 52}, {"NOME", "FOREIGN SUPPLIES INC"}, {"CODTIP", "01"}, {"ESTRANGEIRO", "S"},
                          {"ESTRANGEIRO_DOC", "P12345"}, {"AUDESP_NUMERO", "99"}});
        // Without a document number the person is still written in RESPONSAVEL_CON, as P with an
        // empty field, and RCO08 is logged.
        insert("DESFOR", {{"CODIF", 53}, {"NOME", "SEM DOCUMENTO"}, {"CODTIP", "09"}});
    }

    // A procurement of the contracts module alone: a CADLICITACAO row
    // without CADLIC.
    static void moduleProcurement(int nlicitacao, const QString& proclic, const char* tipoObjeto = "PRD-MPR-OCS")
    {
        // PROCLIC carries both number and year: "000123/24" becomes 123 and 2024 in the records.
        // The start of TIPOOBJETO_TCE gives their third field, here PRD.
        insert("CADLICITACAO", {{"NLICITACAO", nlicitacao}, {"NUMLIC", nlicitacao}, {"EMPRESA", 1},
                                {"PROCLIC", proclic}, {"TIPOOBJETO_TCE", tipoObjeto}});
    }

    // A documented contract of procurement `numlic` (of the module branch
    // when `numlic` is a bare CADLICITACAO key above 1999).
    static void contract(const QString& codigo, int numlic, const Columns& columns)
    {
        // These defaults make a contract with value, term and contractor, so a test names just the
        // columns it is about. The default term, 1 April to 31 December 2024, counts 275 days with
        // both ends included.
        Columns c = {{"CODIF", 50}, {"VALCON", *Decimal::parse(u"1000.00")}, {"VIGENI", QDate(2024, 4, 1)},
                     {"VIGENF", QDate(2024, 12, 31)}, {"INSTRUMENTO", "C"}};
        // For the module branch the key is written straight into the NUMLIC column, and
        // addContract below gets 0 in place of a procurement number.
        if (numlic >= 2000)
            c.emplace_back("NUMLIC", numlic);
        // A given column replaces its default instead of being appended, so the insert does not
        // name one column twice. A null db::Value replaces it too, which is how tests take away
        // the value or the term. If a name is repeated in the argument, the last one wins.
        for (const auto& [n, v] : columns) {
            auto it = std::find_if(c.begin(), c.end(), [&](const auto& p) { return p.first == n; });
            if (it != c.end())
                it->second = v;
            else
                c.emplace_back(n, v);
        }
        addContract(codigo, numlic >= 2000 ? 0 : numlic, c);
    }

    // The budget record contracts are funded by (FICHA 1).
    static void allocation()
    {
        // A contract other than a revenue one that has no CONTRATOS_DOTACAO row gets a DTC07
        // error, which would hold it back. Tests that expect a contract to be marked as sent
        // therefore call this and link FICHA 1 to it.
        insert("DESDIS", {{"FICHA", 1}, {"PROJATIV", "2001"}, {"VINGRUPO", "001"}, {"VINCODIGO", "0001"},
                          {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"}});
    }

    // Gives code and identification of the errors of one file, in the order they were logged. The
    // message text is left out, so rewording a message does not affect these tests.
    QStringList logged(const char* tipo) const
    {
        QStringList out;
        for (const auto& r : ctx->errorLog.rows())
            if (r.tipo == QLatin1String(tipo))
                out << r.seq + u' ' + r.id;
        return out;
    }

    // The records of a file, header checked against them.
    QStringList records(const QString& name) const
    {
        // lines() gives the file with its header, and the size checked below relies on the header
        // still being there.
        QStringList l = lines(name);
        // The ASSERT macros of GoogleTest work only in functions returning void, hence an EXPECT
        // followed by an explicit return that keeps l[0] from being read on an empty list.
        EXPECT_FALSE(l.isEmpty()) << name.toStdString();
        if (l.isEmpty())
            return {};
        // The number that closes the header counts the header line itself: two records must give
        // "|3". The check therefore comes before removeFirst.
        EXPECT_TRUE(l[0].endsWith(u'|' + QString::number(l.size()))) << l[0].toStdString();
        l.removeFirst();
        return l;
    }
};

} // namespace

TEST_F(Contratos, ContratoOfBothBranches)
{
    addProcurement(1, {{"MULT_ENTIDADE", "S"}});
    // The texts carry what a line of fields separated by bars cannot hold. The expected record
    // shows the line break and the tab as one blank, the blanks at the ends cut, and "OBS|1" as
    // "OBS/1".
    contract("0001/24", 1, {{"CONTRATONUM", "1"}, {"VALCON", *Decimal::parse(u"1500.50")},
                            {"VIGENI", QDate(2024, 3, 1)}, {"VIGENF", QDate(2024, 3, 31)},
                            {"DTASSI", QDate(2024, 3, 1)}, {"OBJETO_COMPLETO", "AQUISIÇÃO\r\nDE MATERIAL  "},
                            {"JUSTIFICATIVA", "NECESSIDADE\tDO SETOR"}, {"OBS", " OBS|1 "}, {"GARANT", "CAUÇÃO"},
                            {"CONSORCIO", 1}});
    addContractEvent("0001/24");
    // The consortium row leads from contract 0001/24 to C-CONS through its CODIGO 1. C-CONS gets
    // no event of its own here.
    insert("CONSORCIO", {{"CODIGO", 1}, {"CODIF", 50}, {"CONTRATO", "C-CONS"}});
    addContract("C-CONS", 1, {{"CODIF", 50}});   // the consortium's contract, never exported itself
    // This amendment lies within the period and moves the end date written to 30/06/2024. The day
    // count does not follow it: it stays at 31, from 1 to 31 March with both days counted.
    insert("CONTRATOSADITAMENTO", {{"CONTRATO", "0001/24"}, {"TERMO", "1/2024"}, {"DTLAN", QDate(2024, 3, 10)},
                                   {"DATAENCERRAMENTO", QDate(2024, 6, 30)}});
    insert("CONTRATOSADITAMENTO", {{"CONTRATO", "0001/24"}, {"TERMO", "2/2025"}, {"DTLAN", QDate(2025, 1, 10)},
                                   {"DATAENCERRAMENTO", QDate(2025, 12, 31)}});   // after the period end

    // Module branch: numbers from the procurement's PROCLIC, a foreign
    // contractor, a revenue contract, a key with a quote.
    moduleProcurement(2000, "000123/24");
    // The contract and its procurement carry different PROCLIC values, so the record shows which
    // one was read: CONTRATO must give 123 and 2024 from the procurement, not 777 and 2023. The
    // quote in the key would end a string early if the key were pasted into SQL text. A null
    // INSTRUMENTO is written as a single blank.
    contract("O'2/24", 2000, {{"CONTRATONUM", "2"}, {"CODIF", 52}, {"TIPO_CONTRATO", "R"}, {"INSTRUMENTO", db::Value()},
                              {"PROCLIC", "000777/23"}});
    addContractEvent("O'2/24");

    // Not selected: sent, signed after the period end, undocumented, of
    // another entity.
    contract("0003/24", 1, {{"ENVIOU_TCE", "S"}});
    // The contracts left out get an event as well, so a single deviating value is what keeps each
    // of them out. If one of the conditions stopped working, an extra record would appear below.
    addContractEvent("0003/24");
    contract("0004/24", 1, {{"DTASSI", QDate(2025, 1, 2)}});
    addContractEvent("0004/24");
    contract("0005/24", 1, {});
    addContractEvent("0005/24", {{"TIPO_DOCUMENTO", ""}});
    contract("0006/24", 1, {{"EMPRESA", 2}});
    addContractEvent("0006/24");

    run();
    // The records are compared in the order of the file, without sorting. In the first, 275 is the
    // length of the default term.
    EXPECT_EQ(records("CONTRATO.txt"),
              QStringList({"123|2024|PRD|2|2024| |000123|2024|E|P12345|01/04/2024|31/12/2024|1000,00|01/04/2024|N|"
                           "275|||N||||N|",
                           "1|2024|PRE|1|2024|C|000001|2024|J|11222333000181|01/03/2024|30/06/2024|1500,50|01/03/2024|"
                           "S|31|AQUISIÇÃO DE MATERIAL||N|NECESSIDADE DO SETOR|11222333000181|12345678000190|S|"
                           "OBS/1"}));
    EXPECT_EQ(logged("CONTRATO"), QStringList());
}

TEST_F(Contratos, ContractNumberFromTheCodeInEveryFile)
{
    // The setting is an SQL expression over the contract row, with the alias a. Here it takes
    // "0042" from "0042/24", so the stored CONTRATONUM 999 must not show up, and the leading zeros
    // stay.
    request.settings.campoNrContrato = QStringLiteral("SUBSTRING(a.CODIGO FROM 1 FOR 4)");
    addProcurement(1);
    contract("0042/24", 1, {{"CONTRATONUM", "999"}});
    // The contract needs a row of its own in each source table, since the loop at the end expects
    // exactly one record per file.
    insert("CONTRATOS_DOTACAO", {{"CONTRATO", "0042/24"}, {"FICHA", 7}});
    insert("DESDIS", {{"FICHA", 7}, {"PROJATIV", "2001"}, {"VINGRUPO", "001"}, {"VINCODIGO", "0500"},
                      {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"}});
    insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", "0042/24"}, {"CODIF", 51}, {"TIPO", "FI"}});
    addContractEvent("0042/24", {{"TIPO_DOCUMENTO", "EXT"}, {"TIPO_EVENTO", "PUB"}});

    run();
    // The five files must agree on the contract number, as it is part of the key that ties their
    // records together. A file that ignored the setting would show 999 here.
    for (const char* f : {"CONTRATO.txt", "DOTACAO_CON.txt", "EVENTO_CON.txt", "DOCUMENTO_CON.txt",
                          "RESPONSAVEL_CON.txt"}) {
        const QStringList r = records(QLatin1String(f));
        ASSERT_EQ(r.size(), 1) << f;
        EXPECT_TRUE(r[0].startsWith(u"1|2024|PRE|0042|2024|C|")) << f << ": " << r[0].toStdString();
    }
}

// A contract without value or term, or whose module-branch PROCLIC is not a
// number, is reported and written with the field empty; the run goes on.
TEST_F(Contratos, IncompleteContractsAreReportedNotFatal)
{
    addProcurement(1);
    // A null here removes the default value of 1000.00, so the contract lacks its value and
    // nothing else.
    contract("0010/24", 1, {{"CONTRATONUM", "10"}, {"VALCON", db::Value()}});
    addContractEvent("0010/24");
    contract("0011/24", 1, {{"CONTRATONUM", "11"}, {"VIGENF", db::Value()}});
    addContractEvent("0011/24");
    // The procurement gets AB0012 and the contract XY0012, both not numeric, so that each error
    // message shows which of the two a file has read.
    moduleProcurement(2000, "AB0012/24");
    contract("0012/24", 2000, {{"CONTRATONUM", "12"}, {"PROCLIC", "XY0012/24"}});
    // Without a responsible person the module contract would have no record in RESPONSAVEL_CON to
    // examine.
    insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", "0012/24"}, {"CODIF", 51}, {"TIPO", "FI"}});
    addContractEvent("0012/24");

    // The outcome tells that errors were logged, while the files are still written with the three
    // contracts in them.
    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    const QStringList c = records("CONTRATO.txt");
    ASSERT_EQ(c.size(), 3);
    // Counting from 0, field 12 is the value and field 15 the number of days. A missing value
    // leaves the days at 275, and a missing end date leaves the value at 1000,00.
    EXPECT_EQ(c[0].section(u'|', 12, 12), QString());            // no value
    EXPECT_EQ(c[0].section(u'|', 15, 15), QStringLiteral("275"));
    EXPECT_EQ(c[1].section(u'|', 12, 12), QStringLiteral("1000,00"));
    EXPECT_EQ(c[1].section(u'|', 15, 15), QString());            // no term, not a 1899 count
    // Only the procurement number is blank: the year 2024 is still taken from the PROCLIC, and its
    // text AB0012 is written as it stands further on.
    EXPECT_TRUE(c[2].startsWith(u"|2024|PRD|12|2024|C|AB0012|2024|")) << c[2].toStdString();
    EXPECT_EQ(logged("CONTRATO"), QStringList({"CON_VALOR CONTRATO: 10/2024", "CON_VIGEN CONTRATO: 11/2024",
                                               "NR_LIC CONTRATO: 12/2024, LICITAÇÃO: AB0012"}));

    // The other files of the module contract take the contract's PROCLIC.
    EXPECT_EQ(records("RESPONSAVEL_CON.txt").value(0).left(16), QStringLiteral("|2024|PRD|12|202"));
    // These lists are searched rather than compared whole, so further errors of the same file do
    // not matter here.
    EXPECT_TRUE(logged("RESPONSAVEL_CON").contains("NR_LIC CONTRATO: 12/2024, LICITAÇÃO: XY0012"));
    EXPECT_TRUE(logged("EVENTO_CON").contains("NR_LIC CONTRATO: 12/2024, LICITAÇÃO: XY0012"));
    EXPECT_TRUE(QFile::exists(path("ALTERACAO.txt")));   // the run reached its last file
    for (const auto& row : view.rows)
        if (row.name == u"CONTRATO.txt")
            EXPECT_EQ(row.state, exportrun::FileStatus::Incorrect);
}

TEST_F(Contratos, DotacaoCon)
{
    addProcurement(1);
    // The codes are joined when written: 001 and 0500 give 10500 without the leading zeros, and 3,
    // 3, 90 and 30 give 339030.
    insert("DESDIS", {{"FICHA", 7}, {"PROJATIV", "2001"}, {"VINGRUPO", "001"}, {"VINCODIGO", "0500"},
                      {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"}});
    // FICHA 8 repeats the codes of FICHA 7 under another key, so the two can be told apart in the
    // database but not in the file.
    insert("DESDIS", {{"FICHA", 8}, {"PROJATIV", "2001"}, {"VINGRUPO", "001"}, {"VINCODIGO", "0500"},
                      {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"}});
    // Just the project is blank here. The record keeps its other codes, 10500 and 339039, and gets
    // the same DTC07 error as a contract with no allocation at all.
    insert("DESDIS", {{"FICHA", 9}, {"PROJATIV", " "}, {"VINGRUPO", "001"}, {"VINCODIGO", "0500"},
                      {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "39"}});
    contract("0001/24", 1, {{"CONTRATONUM", "1"}});   // two allocations with the same codes: one record
    insert("CONTRATOS_DOTACAO", {{"CONTRATO", "0001/24"}, {"FICHA", 7}});
    insert("CONTRATOS_DOTACAO", {{"CONTRATO", "0001/24"}, {"FICHA", 8}});
    addContractEvent("0001/24");
    // With no allocation the contract still gets a record, its three budget fields empty.
    contract("0002/24", 1, {{"CONTRATONUM", "2"}});   // no allocation
    addContractEvent("0002/24");
    contract("0003/24", 1, {{"CONTRATONUM", "3"}, {"TIPO_CONTRATO", "R"}});   // revenue: no record
    insert("CONTRATOS_DOTACAO", {{"CONTRATO", "0003/24"}, {"FICHA", 7}});
    addContractEvent("0003/24");
    contract("0004/24", 1, {{"CONTRATONUM", "4"}});   // blank project
    insert("CONTRATOS_DOTACAO", {{"CONTRATO", "0004/24"}, {"FICHA", 9}});
    addContractEvent("0004/24");
    moduleProcurement(2000, "000099/24");
    // This file reads the contract's own PROCLIC, so 55 and 2023 are expected although the
    // procurement says 99 and 2024. CONTRATO does the reverse.
    contract("0005/24", 2000, {{"CONTRATONUM", "5"}, {"PROCLIC", "000055/23"}});
    insert("CONTRATOS_DOTACAO", {{"CONTRATO", "0005/24"}, {"FICHA", 7}});
    addContractEvent("0005/24");

    run();
    EXPECT_EQ(records("DOTACAO_CON.txt"), QStringList({"55|2023|PRD|5|2024|C|2001|10500|339030",
                                                       "1|2024|PRE|1|2024|C|2001|10500|339030",
                                                       "1|2024|PRE|2|2024|C|||",
                                                       "1|2024|PRE|4|2024|C||10500|339039"}));
    // Contract 3 is absent although it has an allocation: revenue contracts get no record here, so
    // there is nothing to check.
    EXPECT_EQ(logged("DOTACAO_CON"), QStringList({"DTC07 CONTRATO: 2/2024", "DTC07 CONTRATO: 4/2024"}));
}

TEST_F(Contratos, EventoConRegisterNumbersAndSelection)
{
    addProcurement(1);
    contract("0001/24", 1, {{"CONTRATONUM", "1"}});
    // addContractEvent returns the number of the event it inserted. It is kept because the
    // expected records carry it as their sequence number.
    const int pub = addContractEvent("0001/24");
    // The publication fields come from the document row, not from the event. The blanks around
    // DIARIO OFICIAL must be gone in the record.
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 1}, {"CODEVENTO", pub}, {"TITULO", "EXTRATO"}, {"VEICPUB", "DOE"},
                               {"DS_PUBLICACAO", "  DIARIO OFICIAL  "}});
    // The register number is the TERMO without its slash, so "2/2024" becomes 22024. The event has
    // to match an amendment row, which is why this row and the event below share TERMO and date.
    insert("CONTRATOSADITAMENTO", {{"CONTRATO", "0001/24"}, {"TERMO", "2/2024"}, {"DTLAN", QDate(2024, 6, 1)}});
    const int tad = addContractEvent("0001/24", {{"TIPO_EVENTO", "TAD"}, {"TIPO_DOCUMENTO", "TAD"},
                                                 {"TERMO", "2/2024"}, {"DTLAN", QDate(2024, 6, 1)}});
    insert("CONTRATOSAPOSTILAMENTO", {{"CONTRATO", "0001/24"}, {"TERMO", "1/2024"}, {"DTLAN", QDate(2024, 7, 1)}});
    const int apo = addContractEvent("0001/24", {{"TIPO_EVENTO", "APO"}, {"TIPO_DOCUMENTO", "APO"},
                                                 {"TERMO", "1/2024"}, {"DTLAN", QDate(2024, 7, 1)}});
    // No apostille row has the TERMO 9/2024, so this event must not appear among the expected
    // records.
    addContractEvent("0001/24", {{"TIPO_EVENTO", "APO"}, {"TERMO", "9/2024"}, {"DTLAN", QDate(2024, 7, 1)}});
    // Events with the document types CTR and ODC are left out of the file, as is the one dated
    // after the period.
    addContractEvent("0001/24", {{"TIPO_DOCUMENTO", "CTR"}});
    addContractEvent("0001/24", {{"TIPO_DOCUMENTO", "ODC"}});
    addContractEvent("0001/24", {{"DT_EVENTO", QDate(2025, 1, 5)}});
    // An event without sequence number is not dropped: it is written with that field empty, and
    // ECO07 is logged for it.
    addContractEvent("0001/24", {{"SQ_EVENTO", db::Value()}, {"TIPO_EVENTO", "RES"}});
    moduleProcurement(2000, "000099/24");
    contract("0002/24", 2000, {{"CONTRATONUM", "2"}, {"PROCLIC", "000055/23"}});
    const int mod = addContractEvent("0002/24");

    run();
    QStringList r = records("EVENTO_CON.txt");
    // Both lists are sorted, so the test fixes which records exist and what they hold but not
    // their order.
    r.sort();
    const QString n = QStringLiteral("1|2024|PRE|1|2024|C|");
    QStringList expected = {
        n + "|RES|02/04/2024|||||",
        n + QString::number(pub) + "|PUB|02/04/2024|DOE|DIARIO OFICIAL|||",
        n + QString::number(tad) + "|TAD|02/04/2024|||22024||",
        n + QString::number(apo) + "|APO|02/04/2024|||12024||",
        "55|2023|PRD|2|2024|C|" + QString::number(mod) + "|PUB|02/04/2024|||||",
    };
    expected.sort();
    EXPECT_EQ(r.join(u'\n'), expected.join(u'\n'));
    EXPECT_EQ(logged("EVENTO_CON"), QStringList({"ECO07 CONTRATO: 1/2024, TIPO DE DOCUMENTO: "}));
}

// These two rules are plain functions, tested without a database. One builds the file name from
// contract code, event number and file type. The other decides whether a document is due to be
// saved.
TEST(DocumentoConRules, NameAndWhichDocumentsAreSaved)
{
    // Characters of the contract code such as the slash, dot and hyphen become underscores, while
    // a single dot inside the file type stays.
    EXPECT_EQ(DOCUMENTO_CON::documentName(QStringLiteral("0001/24"), 12, QStringLiteral("pdf")),
              QStringLiteral("Contrato_0001_24_12.pdf"));
    EXPECT_EQ(DOCUMENTO_CON::documentName(QStringLiteral("A.B-C"), 3, QStringLiteral("p.df")),
              QStringLiteral("Contrato_A_B_C_3.p.df"));
    // An empty result means that the document has no name. A missing event number, a missing type
    // and a type of blanks alone each lead to it.
    EXPECT_EQ(DOCUMENTO_CON::documentName(QStringLiteral("1"), db::Value(), QStringLiteral("pdf")), QString());
    EXPECT_EQ(DOCUMENTO_CON::documentName(QStringLiteral("1"), 1, db::Value()), QString());
    EXPECT_EQ(DOCUMENTO_CON::documentName(QStringLiteral("1"), 1, QStringLiteral("  ")), QString());
    // The cut applies to the whole name: 300 digits plus prefix, number and type come out as 200
    // characters.
    EXPECT_EQ(DOCUMENTO_CON::documentName(QString(300, u'9'), 1, QStringLiteral("pdf")).size(), 200);

    // A termination, amendment or apostille is due even when empty: the
    // writer then logs it.
    const struct {
        const char* evento;
        const char* content;
        bool saved;
    } cases[] = {
        {"ORD", "", false}, {"PUC", " \r\n", false}, {"S CD", "", false}, {"RES", " \r\n", true},
        {"TAD", "", true},  {"APO", "", true},         {"REF", "", true},   {"", "", true},
        {"ORD", "%PDF", true},
    };
    // Content made of blanks and line breaks counts as empty, so "PUC" with such content is not
    // due while "RES" with the same content is. With real content, "ORD" is due as well.
    for (const auto& c : cases)
        EXPECT_EQ(DOCUMENTO_CON::savesDocument(c.evento, c.content), c.saved) << c.evento;
}

TEST_F(Contratos, DocumentoConSavesDocumentsByEventAndType)
{
    // The length is given explicitly because a zero byte follows the first line, and a constructor
    // that reads up to a terminator would stop there after 10 bytes. The 20 bytes are the 19 of
    // the text plus its closing zero. The check on the saved file then shows that bytes pass
    // unchanged.
    const QByteArray pdf("%PDF-1.4\r\n\x00\xff binary", 20);
    addProcurement(1);
    contract("0001/24", 1, {{"CONTRATONUM", "1"}});
    const int pub = addContractEvent("0001/24");
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 1}, {"CODEVENTO", pub}, {"ARQDIGITAL", pdf}, {"TPARQDIGITAL", "pdf"}});
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 2}, {"CODEVENTO", pub}, {"ARQDIGITAL", QByteArray("2nd")},
                               {"TPARQDIGITAL", "pdf"}});   // same event: a name of its own
    // An ORD event with an empty document is accepted: its record carries the file name, no file
    // is saved and no error is logged.
    const int ord = addContractEvent("0001/24", {{"TIPO_EVENTO", "ORD"}, {"TIPO_DOCUMENTO", "ORD"}});
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 3}, {"CODEVENTO", ord}, {"TPARQDIGITAL", "pdf"}});
    // The same empty document on a REF event is an error: the name stays out of the record and
    // DOC02 is logged.
    const int ref = addContractEvent("0001/24", {{"TIPO_EVENTO", "REF"}, {"TIPO_DOCUMENTO", "REF"}});
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 4}, {"CODEVENTO", ref}, {"TPARQDIGITAL", "pdf"}});
    // This event has no document row at all, which differs from an empty document: the name is
    // empty and nothing is logged.
    const int bare = addContractEvent("0001/24", {{"TIPO_EVENTO", "RES"}, {"TIPO_DOCUMENTO", "RES"}});
    addContractEvent("0001/24", {{"TIPO_EVENTO", "CON"}});        // the contract itself: not a document row
    addContractEvent("0001/24", {{"TIPO_EVENTO", db::Value()}});  // no event type: left out as well
    addContractEvent("0001/24", {{"DT_EVENTO", QDate(2025, 2, 1)}});
    // The type holds path characters. In the name each slash becomes an underscore, and so does
    // the pair of dots, which gives "p___x", so the result stays one file name in the output
    // folder.
    const int unsafe = addContractEvent("0001/24", {{"TIPO_EVENTO", "PUB"}});
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 5}, {"CODEVENTO", unsafe}, {"ARQDIGITAL", QByteArray("x")},
                               {"TPARQDIGITAL", "p/../x"}});

    run();
    QStringList r = records("DOCUMENTO_CON.txt");
    r.sort();
    const QString n = QStringLiteral("1|2024|PRE|1|2024|C|");
    const QString name = QStringLiteral("Contrato_0001_24_%1.pdf");
    QStringList expected = {
        n + QString::number(pub) + "|EXT|" + name.arg(pub),
        n + QString::number(pub) + "|EXT|" + QStringLiteral("Contrato_0001_24_%1_2.pdf").arg(pub),
        n + QString::number(ord) + "|ORD|" + name.arg(ord),
        n + QString::number(ref) + "|REF|",   // a document is due and has no content
        n + QString::number(bare) + "|RES|",
        n + QString::number(unsafe) + "|EXT|" + QStringLiteral("Contrato_0001_24_%1.p___x").arg(unsafe),
    };
    expected.sort();
    EXPECT_EQ(r.join(u'\n'), expected.join(u'\n'));

    EXPECT_EQ(bytes(name.arg(pub)), pdf);
    EXPECT_EQ(bytes(QStringLiteral("Contrato_0001_24_%1_2.pdf").arg(pub)), QByteArray("2nd"));
    EXPECT_FALSE(QFile::exists(path(name.arg(ord))));
    EXPECT_FALSE(QFile::exists(path(name.arg(ref))));   // never a file of no bytes
    // Only the REF event is reported, although the ORD document is empty too and the RES event has
    // none.
    EXPECT_EQ(logged("DOCUMENTO_CON"),
              QStringList({QStringLiteral("DOC02 CONTRATO: 1/2024, SQ. EVENTO: %1").arg(ref)}));
    EXPECT_FALSE(QFile::exists(path(name.arg(bare))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Contrato_0001_24_%1.p___x").arg(unsafe))));
}

TEST_F(Contratos, ResponsavelConDatesDocumentsAndLayouts)
{
    addProcurement(1);
    contract("0001/24", 1, {{"CONTRATONUM", "1"}, {"VIGENI", QDate(2024, 4, 1)}, {"VIGENF", QDate(2024, 12, 31)}});
    addContractEvent("0001/24");
    // The amendment is dated after the end of the period, yet RESPONSAVEL_CON must use its end
    // date, 30/06/2025. CONTRATO ignores an amendment this late.
    insert("CONTRATOSADITAMENTO", {{"CONTRATO", "0001/24"}, {"TERMO", "1/2025"}, {"DTLAN", QDate(2025, 1, 10)},
                                   {"DATAENCERRAMENTO", QDate(2025, 6, 30)}});   // any date: the end of the term
    // The person's own dates, 1 May to 30 November, go into the record for this branch and take
    // the place of the contract's term.
    insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", "0001/24"}, {"CODIF", 51}, {"TIPO", "FI"},
                                     {"DATAINI", QDate(2024, 5, 1)}, {"DATAFIM", QDate(2024, 11, 30)}});
    // Persons 50 and 53 have no dates, so theirs are the start of the contract and the end given
    // by the amendment.
    insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", "0001/24"}, {"CODIF", 50}, {"TIPO", "GE"}});
    insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", "0001/24"}, {"CODIF", 53}, {"TIPO", "GE"}});
    // With neither a date of the person nor a start of the term, the start field is empty and
    // RCO10 is logged, while the end is still written.
    contract("0002/24", 1, {{"CONTRATONUM", "2"}, {"VIGENI", db::Value()}});
    addContractEvent("0002/24");
    insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", "0002/24"}, {"CODIF", 51}, {"TIPO", "FI"}});
    moduleProcurement(2000, "000099/24");
    contract("0003/24", 2000, {{"CONTRATONUM", "3"}, {"PROCLIC", "000055/23"}});
    addContractEvent("0003/24");
    // In the module branch the person's own dates are not used: the record expects the whole term,
    // 1 April to 31 December, and not the month of May.
    insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", "0003/24"}, {"CODIF", 51}, {"TIPO", "FI"},
                                     {"DATAINI", QDate(2024, 5, 1)}, {"DATAFIM", QDate(2024, 5, 31)}});

    run();
    QStringList r = records("RESPONSAVEL_CON.txt");
    r.sort();
    QStringList expected = {
        "1|2024|PRE|1|2024|C|F|12345678909|FI|01/05/2024|30/11/2024|||",
        "1|2024|PRE|1|2024|C|J|11222333000181|GE|01/04/2024|30/06/2025|||",
        "1|2024|PRE|1|2024|C|P||GE|01/04/2024|30/06/2025|||",
        "1|2024|PRE|2|2024|C|F|12345678909|FI||31/12/2024|||",
        "55|2023|PRD|3|2024|C|F|12345678909|FI|01/04/2024|31/12/2024|||",
    };
    expected.sort();
    EXPECT_EQ(r.join(u'\n'), expected.join(u'\n'));
    EXPECT_EQ(logged("RESPONSAVEL_CON"),
              QStringList({"RCO08 FORNECEDOR: 53, NOME: SEM DOCUMENTO", "RCO10 CONTRATO: 2/2024"}));
    // RCO08 names the supplier and not the contract, yet 0001/24 has to be held back because of
    // it. The module contract has no error and is not in the list.
    EXPECT_EQ(heldBy("RESPONSAVEL_CON.txt").contracts, QStringList({"0001/24", "0002/24"}));
}

TEST_F(Contratos, ResponsavelConLayout13EndsAfterTheEndDate)
{
    // The layout depends on the period, so procurement, contract, event and end date all move to
    // 2017. The end date has to be set before run().
    addProcurement(1, {{"ANOMOD", "2017"}, {"DATAE", QDateTime(QDate(2017, 2, 1), QTime(0, 0))}});
    contract("0001/17", 1, {{"CONTRATONUM", "1"}, {"ANO", "2017"}, {"DTASSI", QDate(2017, 3, 1)},
                            {"VIGENI", QDate(2017, 3, 1)}, {"VIGENF", QDate(2017, 9, 30)}});
    addContractEvent("0001/17", {{"DT_EVENTO", QDate(2017, 3, 2)}});
    insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", "0001/17"}, {"CODIF", 51}, {"TIPO", "FI"}});
    request.endDateText = QStringLiteral("30/11/2017");
    run();
    // The record stops right after the end date, without the three empty fields that close the
    // records of 2024.
    EXPECT_EQ(records("RESPONSAVEL_CON.txt"),
              QStringList({"1|2017|PRE|1|2017|C|F|12345678909|FI|01/03/2017|30/09/2017"}));
}

// One contract of each branch, each with an amendment and an apostille, goes
// through all eight contract files.
TEST_F(Contratos, BothBranchesThroughEveryContractFile)
{
    insert("DESDIS", {{"FICHA", 7}, {"PROJATIV", "2001"}, {"VINGRUPO", "001"}, {"VINCODIGO", "0500"},
                      {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"}});
    addProcurement(1);
    moduleProcurement(2000, "000123/24");
    // The contract in the module branch carries the same PROCLIC as its procurement, so files that
    // read either one give the same start of record, "123|2024|PRD|0002|". Counting by that start
    // below relies on it.
    for (const auto& [codigo, numlic] : {std::pair{QStringLiteral("0001/24"), 1}, {QStringLiteral("0002/24"), 2000}}) {
        contract(codigo, numlic, {{"CONTRATONUM", codigo.left(4)}, {"PROCLIC", "000123/24"}});
        addContractEvent(codigo);
        insert("CONTRATOS_DOTACAO", {{"CONTRATO", codigo}, {"FICHA", 7}});
        insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", codigo}, {"CODIF", 51}, {"TIPO", "FI"}});
        insert("CONTRATOSITEMLICIT", {{"CONTRATO", codigo}, {"ITEM", 1}, {"LOTELIC", "1"},
                                      {"QTD", *Decimal::parse(u"2")}, {"VLUNIT", *Decimal::parse(u"500")},
                                      {"VLTOTAL", *Decimal::parse(u"1000")}});
        // Both contracts get an amendment with an event of type TAD, which is one of the changes
        // ALTERACAO counts for each branch.
        insert("CONTRATOSADITAMENTO", {{"CONTRATO", codigo}, {"TERMO", "1/2024"}, {"DTLAN", QDate(2024, 6, 3)},
                                       {"DATAABERTURA", QDate(2024, 6, 3)}, {"DATAENCERRAMENTO", QDate(2025, 6, 3)},
                                       {"TIPO_TCE", "1"}, {"VALOR", *Decimal::parse(u"100")}});
        addContractEvent(codigo, {{"TIPO_EVENTO", "TAD"}, {"TIPO_DOCUMENTO", "TAD"}, {"TERMO", "1/2024"},
                                  {"DTLAN", QDate(2024, 6, 3)}});
        insert("CONTRATOSAPOSTILAMENTO", {{"CONTRATO", codigo}, {"TERMO", "2/2024"}, {"DTLAN", QDate(2024, 8, 1)},
                                          {"TIPO_APOSTILA", "13"}, {"VALOR", *Decimal::parse(u"1100")}});
        // The procurement contract's apostille is published as such; the
        // module contract's by an ordinary publication, which is no change
        // the court is told of.
        addContractEvent(codigo, {{"TIPO_EVENTO", numlic == 1 ? "APO" : "PUB"}, {"TIPO_DOCUMENTO", "APO"},
                                  {"TERMO", "2/2024"}, {"DTLAN", QDate(2024, 8, 1)}});
    }

    run();
    // The figures are records per contract. Three events give 3 in EVENTO_CON and DOCUMENTO_CON.
    // The items of the module contract appear in neither LOTE_CON nor ITEM_CON. ALTERACAO has 2
    // against 1, because only the first contract's apostille is published as one.
    const struct {
        const char* file;
        int procurement, module;
    } expected[] = {
        {"CONTRATO.txt", 1, 1}, {"DOTACAO_CON.txt", 1, 1}, {"EVENTO_CON.txt", 3, 3}, {"DOCUMENTO_CON.txt", 3, 3},
        {"RESPONSAVEL_CON.txt", 1, 1}, {"LOTE_CON.txt", 1, 0}, {"ITEM_CON.txt", 1, 0}, {"ALTERACAO.txt", 2, 1},
    };
    for (const auto& e : expected) {
        // The conditional below selects one of these counters and increments that very variable.
        // Records that start like neither contract land in other, which must stay 0.
        int procurement = 0, module = 0, other = 0;
        for (const QString& r : records(QLatin1String(e.file)))
            ++(r.startsWith(u"1|2024|PRE|0001|") ? procurement : r.startsWith(u"123|2024|PRD|0002|") ? module : other);
        EXPECT_EQ(procurement, e.procurement) << e.file;
        EXPECT_EQ(module, e.module) << e.file;
        EXPECT_EQ(other, 0) << e.file;
    }
    // Register numbers: both amendments, and the apostille published as one.
    const QStringList eventos = records("EVENTO_CON.txt");
    // TERMO "1/2024" gives 12024 and "2/2024" gives 22024. The second may appear once only: the
    // module contract's apostille has an event of type PUB, so it gets no register number.
    EXPECT_EQ(eventos.filter(u"|TAD|").filter(u"|12024|").size(), 2);
    EXPECT_EQ(eventos.filter(u"|22024|"), eventos.filter(u"1|2024|PRE|0001|").filter(u"|APO|"));
    EXPECT_EQ(eventos.filter(u"|22024|").size(), 1);
}

// A contract without value is logged in every situation it can meet (either
// branch, with its term missing too, with a procurement number that is not
// one) and stays unsent; the whole contract beside it is marked.
TEST_F(Contratos, ContractWithoutValueIsLoggedAndStaysUnsent)
{
    addProcurement(1);
    moduleProcurement(2000, "000099/24");
    // The contracts differ in one or two columns each. Those lacking a value must log CON_VALOR
    // whatever else is wrong, while 0014/24 has a value of 0.00 and must pass as whole.
    const struct {
        const char* codigo;
        int numlic;
        Columns columns;
    } cases[] = {
        {"0010/24", 1, {{"CONTRATONUM", "10"}, {"VALCON", db::Value()}}},
        {"0011/24", 2000, {{"CONTRATONUM", "11"}, {"VALCON", db::Value()}, {"PROCLIC", "000099/24"}}},
        {"0012/24", 1, {{"CONTRATONUM", "12"}, {"VALCON", db::Value()}, {"VIGENI", db::Value()}}},
        {"0013/24", 2000, {{"CONTRATONUM", "13"}, {"VALCON", db::Value()}, {"PROCLIC", "XY0013/24"}}},
        {"0014/24", 1, {{"CONTRATONUM", "14"}, {"VALCON", decimal("0.00")}}},   // a value of zero is a value
    };
    insert("DESDIS", {{"FICHA", 1}, {"PROJATIV", "2001"}, {"VINGRUPO", "001"}, {"VINCODIGO", "0001"},
                      {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"}});
    for (const auto& c : cases) {
        contract(c.codigo, c.numlic, c.columns);
        addContractEvent(c.codigo, {{"TIPO_EVENTO", "CON"}});
        // The event and the allocation keep unrelated errors away, without which the contract with
        // value zero would not be marked either.
        insert("CONTRATOS_DOTACAO", {{"CONTRATO", c.codigo}, {"FICHA", 1}});
    }

    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    // The filter drops the other errors, since a missing start of term and a non-numeric PROCLIC
    // have their own codes. Sorting makes the check independent of the order of the two branches.
    QStringList valor = logged("CONTRATO").filter(QStringLiteral("CON_VALOR"));
    valor.sort();
    EXPECT_EQ(valor, QStringList({"CON_VALOR CONTRATO: 10/2024", "CON_VALOR CONTRATO: 11/2024",
                                  "CON_VALOR CONTRATO: 12/2024", "CON_VALOR CONTRATO: 13/2024"}))
        << logged("CONTRATO").join(u'\n').toStdString();
    QStringList unsent;
    {
        // The marks are read from the table itself: a contract without DTENVIO_TCE has not been
        // marked as sent. The block ends statement and transaction before the comparison.
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, "select CODIGO from CONTRATOS where DTENVIO_TCE is null order by CODIGO");
        st.open();
        while (st.next())
            unsent << st.text(0).trimmed();
    }
    // 0014/24 is missing from this list because the run has marked it.
    EXPECT_EQ(unsent, QStringList({"0010/24", "0011/24", "0012/24", "0013/24"}));
}

// A document whose file type is missing has no name: an error of its
// record (as an empty one is), no file, and the contract stays unsent. An
// event without a document row names none and logs nothing.
TEST_F(Contratos, DocumentoConDocumentWithoutFileTypeIsAnError)
{
    addProcurement(1);
    contract("0001/24", 1, {{"CONTRATONUM", "1"}});
    const int pub = addContractEvent("0001/24");
    // Content is present and only the type is missing, once as null and once as blanks, so the
    // error must be DOC01 and not the DOC02 of an empty document.
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 1}, {"CODEVENTO", pub}, {"ARQDIGITAL", QByteArray("%PDF")},
                               {"TPARQDIGITAL", db::Value()}});
    contract("0002/24", 1, {{"CONTRATONUM", "2"}});
    const int blank = addContractEvent("0002/24");
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 2}, {"CODEVENTO", blank}, {"ARQDIGITAL", QByteArray("%PDF")},
                               {"TPARQDIGITAL", "  "}});
    contract("0003/24", 1, {{"CONTRATONUM", "3"}});
    const int none = addContractEvent("0003/24");   // no document row
    contract("0004/24", 1, {{"CONTRATONUM", "4"}});
    const int whole = addContractEvent("0004/24");
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 4}, {"CODEVENTO", whole}, {"ARQDIGITAL", QByteArray("%PDF")},
                               {"TPARQDIGITAL", "pdf"}});

    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    QStringList r = records("DOCUMENTO_CON.txt");
    r.sort();
    // The last record holds %1 twice, and arg replaces both: the event number is a field of the
    // record and part of the file name.
    QStringList expected = {
        QStringLiteral("1|2024|PRE|1|2024|C|%1|EXT|").arg(pub),
        QStringLiteral("1|2024|PRE|2|2024|C|%1|EXT|").arg(blank),
        QStringLiteral("1|2024|PRE|3|2024|C|%1|EXT|").arg(none),
        QStringLiteral("1|2024|PRE|4|2024|C|%1|EXT|Contrato_0004_24_%1.pdf").arg(whole),
    };
    expected.sort();
    EXPECT_EQ(r.join(u'\n'), expected.join(u'\n'));
    EXPECT_EQ(logged("DOCUMENTO_CON"), QStringList({QStringLiteral("DOC01 CONTRATO: 1/2024, SQ. EVENTO: %1").arg(pub),
                                                    QStringLiteral("DOC01 CONTRATO: 2/2024, SQ. EVENTO: %1").arg(blank)}));
    // The contract with no document row is not held by this file, nor is the one with a complete
    // document.
    EXPECT_EQ(heldBy("DOCUMENTO_CON.txt").contracts, QStringList({"0001/24", "0002/24"}));
}

// A termination, amendment or apostille event whose document is empty names
// no file that is not there: an error of its contract, which stays unsent
// while the whole contract beside it is marked.
TEST_F(Contratos, EmptyDocumentOfTerminationAmendmentOrApostilleIsAnError)
{
    addProcurement(1);
    // The contents cover both forms of empty: no bytes, and nothing but blanks and line breaks.
    // REF is one of the events for which a document is due, but here it has one.
    const struct {
        const char* codigo;
        const char* evento;
        QByteArray content;
    } cases[] = {
        {"0001/24", "RES", QByteArray()},
        {"0002/24", "TAD", QByteArray(" \r\n")},
        {"0003/24", "APO", QByteArray()},
        {"0004/24", "REF", QByteArray("%PDF")},   // whole
    };
    QStringList expected;
    int n = 0;
    // The contracts share this one budget record. Without it DTC07 would hold back 0004/24 as
    // well, and the last check would fail.
    allocation();
    for (const auto& c : cases) {
        // The counter serves as contract number and as key of the document, and so ties each
        // expected message to its row.
        ++n;
        contract(c.codigo, 1, {{"CONTRATONUM", QString::number(n)}});
        addContractEvent(c.codigo, {{"TIPO_EVENTO", "CON"}});
        insert("CONTRATOS_DOTACAO", {{"CONTRATO", c.codigo}, {"FICHA", 1}});
        const int ev = addContractEvent(c.codigo, {{"TIPO_EVENTO", c.evento}, {"TIPO_DOCUMENTO", c.evento}});
        insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", n}, {"CODEVENTO", ev}, {"ARQDIGITAL", c.content},
                                   {"TPARQDIGITAL", "pdf"}});
        // The expected errors are built with the event numbers obtained in this loop, in the order
        // of the cases, and the log has to follow the same order.
        if (c.content.trimmed().isEmpty())
            expected << QStringLiteral("DOC02 CONTRATO: %1/2024, SQ. EVENTO: %2").arg(n).arg(ev);
    }

    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    EXPECT_EQ(logged("DOCUMENTO_CON"), expected);
    for (const QString& r : records("DOCUMENTO_CON.txt")) {
        if (r.contains(QStringLiteral("|REF|")))
            EXPECT_TRUE(r.endsWith(QStringLiteral(".pdf"))) << r.toStdString();
        else
            EXPECT_TRUE(r.endsWith(u'|')) << r.toStdString();   // no name of a file that is not there
    }
    // Three documents without content must leave no file behind, so only that of the REF event is
    // in the folder.
    EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("Contrato_*")}, QDir::Files).size(), 1);
    EXPECT_EQ(unsent().contracts, QStringList({"0001/24", "0002/24", "0003/24"}));
}

// A negative value or a signature date that is a placeholder for none is an
// error of the contract, which stays unsent; the whole one beside is marked.
TEST_F(Contratos, RefusedValuesAreLoggedAndKeepTheContractUnsent)
{
    addProcurement(1);
    // The first case has no deviating column and shows that the common rows alone cause no error,
    // so each message below comes from the one value its case sets.
    const struct {
        const char* codigo;
        Columns columns;
        const char* logged;   // nothing: whole
    } cases[] = {
        {"0001/24", {}, nullptr},
        {"0002/24", {{"VALCON", decimal("-55881.50")}}, "CON_VALOR CONTRATO: 2/2024"},
        {"0003/24", {{"DTASSI", QDate(1, 1, 1)}}, "CON_ASSIN CONTRATO: 3/2024"},
        {"0004/24", {{"DTASSI", QDate(1899, 12, 30)}}, "CON_ASSIN CONTRATO: 4/2024"},
    };
    QStringList expected;
    int n = 0;
    allocation();
    for (const auto& c : cases) {
        // The case is constant, so its columns are copied before the contract number is added.
        Columns columns = c.columns;
        columns.emplace_back("CONTRATONUM", QString::number(++n));
        contract(c.codigo, 1, columns);
        addContractEvent(c.codigo, {{"TIPO_EVENTO", "CON"}});
        insert("CONTRATOS_DOTACAO", {{"CONTRATO", c.codigo}, {"FICHA", 1}});
        if (c.logged)
            expected << QString::fromUtf8(c.logged);
    }

    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    // The messages are collected from every file, not only CONTRATO, so an error of another file
    // would fail the comparison too.
    QStringList all;
    for (const auto& r : ctx->errorLog.rows())
        all << r.seq + u' ' + r.id;
    EXPECT_EQ(all, expected);
    // A refused value does not drop the record: the four contracts are in the file, and only the
    // mark as sent is withheld from three of them.
    EXPECT_EQ(records("CONTRATO.txt").size(), 4);
    EXPECT_EQ(unsent().contracts, QStringList({"0002/24", "0003/24", "0004/24"}));
}
