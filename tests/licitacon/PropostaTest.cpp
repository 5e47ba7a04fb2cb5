// The proposal files PROPOSTA, LOTE_PROP and ITEM_PROP: procurements judged
// by item, by lot and globally; who won; lots whose numbers are text; a
// group run with two entities' procurements of the same number; and the
// header counting the lines every time.
#include <gtest/gtest.h>

#include <QDir>

#include "licitacon/fixture/LicitaconFixture.h"
#include "licitacon/writers/ProposalSelection.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::Columns;
using volda::licitacon::test::LicitaconRun;
using volda::licitacon::test::merged;

namespace {

Decimal dec(const char* text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

class Proposals : public LicitaconRun {
public:
    void SetUp() override
    {
        LicitaconRun::SetUp();
        db().exec("update or insert into CADUNIMEDIDA (SIGLA, SIGLA_TCE) values ('UN', 'UN') matching (SIGLA)");
        db().exec("delete from CADUNIMEDIDA where SIGLA = 'ZZ'");
        // Suppliers: a company (J), a person (F) and a foreign company (E).
        insert("DESFOR", {{"CODIF", 40}, {"NOME", "ALFA"}, {"CODTIP", "01"}, {"INSMF", "11.111.111/0001-11"},
                          {"AUDESP_NUMERO", "11111111000111"}});
        insert("DESFOR", {{"CODIF", 41}, {"NOME", "BETA"}, {"CODTIP", "02"}, {"INSMF", "222.222.222-22"},
                          {"AUDESP_NUMERO", "22222222222"}});
        insert("DESFOR", {{"CODIF", 42}, {"NOME", "GAMA"}, {"ESTRANGEIRO", "S"}, {"ESTRANGEIRO_DOC", "X-1"},
                          {"AUDESP_NUMERO", "99"}});
        insert("CADEST", {{"CADPRO", "P1"}, {"DISC1", "PAPEL"}, {"UNID1", "UN"}});
        insert("CADEST", {{"CADPRO", "P2"}, {"DISC1", "CANETA"}, {"UNID1", "UN"}});
        insert("CADEST", {{"CADPRO", "P9"}, {"DISC1", "SEM UNIDADE"}, {"UNID1", "ZZ"}});
    }

    // A documented procurement realised on 10/02/2024 with one bidding
    // stage.
    void procurement(int numlic, const char* tipo, const char* discr7, const Columns& extra = {})
    {
        addProcurement(numlic, merged({{"TIPOOBJETO_TCE", tipo},
                                     {"DISCR7", discr7},
                                     {"DTREAL", QDateTime(QDate(2024, 2, 10), QTime(0, 0))},
                                     {"DTENV", QDate(2024, 2, 5)},
                                     {"DTHOM", QDate(2024, 3, 1)}},
                                    extra));
        addEvent(numlic);
        insert("CADLIC_SESSAO", {{"NUMLIC", numlic}, {"SESSAO", 1}});
    }
    void item(int numlic, int item, const char* cadpro, const db::Value& lot = {})
    {
        insert("CADPROLIC", {{"NUMLIC", numlic}, {"ITEM", item}, {"CADPRO", cadpro}, {"LOTELIC", lot},
                             {"QUAN1", Decimal::fromInt(1)}, {"VAMED1", Decimal::fromInt(1)}});
        insert("CADPROLIC_DETALHE",
               {{"NUMLIC", numlic}, {"ITEM_CADPROLIC", item}, {"ITEM", item}, {"CADPRO", cadpro}});
    }
    // A status group of the stage: per item, or per lot / global (ITEM -1).
    void status(int numlic, int itemp, int item, const db::Value& lot = {})
    {
        insert("CADPRO_STATUS", {{"NUMLIC", numlic}, {"SESSAO", 1}, {"ITEMP", itemp}, {"ITEM", item},
                                 {"LOTELIC", lot}});
    }
    void bidder(int numlic, int codif, const Columns& extra = {})
    {
        insert("PROLICS", merged({{"NUMLIC", numlic}, {"SESSAO", 1}, {"CODIF", codif}, {"STATUS", "A"}}, extra));
    }
    void proposal(int numlic, int codif, int itemp, const char* vaun, const char* vato, const char* subem,
                  const Columns& extra = {})
    {
        insert("CADPRO_PROPOSTA", merged({{"NUMLIC", numlic}, {"SESSAO", 1}, {"CODIF", codif}, {"ITEMP", itemp},
                                        {"STATUS", "C"}, {"SUBEM", subem}, {"VAUN1", dec(vaun)},
                                        {"VATO1", dec(vato)}},
                                       extra));
    }
    void final_(int numlic, int codif, int itemp, int subem, const char* vaunf, const char* vatof)
    {
        insert("CADPRO_FINAL", {{"NUMLIC", numlic}, {"ULT_SESSAO", 1}, {"CODIF", codif}, {"ITEMP", itemp},
                                {"SUBEM", subem}, {"VAUNF", dec(vaunf)}, {"VATOF", dec(vatof)}});
    }
    void award(int numlic, int item, const char* cadpro, int codif, int itemp, const char* quan, const char* vaun)
    {
        insert("CADPRO", {{"NUMLIC", numlic}, {"ITEM", item}, {"CADPRO", cadpro}, {"CODIF", codif},
                          {"ULT_SESSAO", 1}, {"ITEMP", itemp}, {"SUBEM", 1}, {"CODCCUSTO", 0},
                          {"QUAN1", dec(quan)}, {"VAUN1", dec(vaun)}, {"VATO1", dec(quan) * dec(vaun)}});
    }
};

} // namespace

TEST(ProposalValues, OfferedValueUnderARate)
{
    // Offered unit value under a rate judgment, rounded half away from zero.
    EXPECT_EQ(withRate(dec("10.0000"), dec("5.0000")).toString(), "10.50");
    EXPECT_EQ(withRate(dec("0.0100"), dec("50.0000")).toString(), "0.02");
    EXPECT_EQ(withRate(dec("-0.0100"), dec("50.0000")).toString(), "-0.02");
    EXPECT_EQ(withRate(dec("123.4567"), dec("0")).toString(), "123.46");
}

// Judged by item: a line per item and bidder in LOTE_PROP and ITEM_PROP,
// items in numeric order; the final row decides who won and what was
// offered; a rate judgment ("MTX") raises the unit value by the rate.
TEST_F(Proposals, JudgedByItem)
{
    procurement(1, "PRE-MPR-OCS", "MENOR PRECO POR ITEM");
    item(1, 2, "P1");
    item(1, 10, "P2");
    status(1, 2, 2);
    status(1, 10, 10);
    bidder(1, 40);
    bidder(1, 41);
    proposal(1, 40, 2, "10", "100", "1");
    proposal(1, 40, 10, "5", "50", "0");
    proposal(1, 41, 2, "11", "110", "0");
    proposal(1, 41, 10, "4", "40", "1", {{"VL_NOTA_TECNICA", Decimal::fromInt(0)}});
    final_(1, 40, 2, 1, "9.5", "95");
    final_(1, 41, 10, 0, "3.9", "39");   // the final row overrules the proposal's mark
    procurement(2, "PRE-MTX-OCS", "MENOR PRECO POR ITEM");
    item(2, 1, "P1");
    status(2, 1, 1);
    bidder(2, 40);
    proposal(2, 40, 1, "10", "100", "1", {{"PERC", dec("5")}});

    ASSERT_TRUE(prepare());
    run();
    EXPECT_EQ(records("PROPOSTA.txt"), QStringList({"1|2024|PRE|J|11111111000111|05/02/2024|C|95,00||||",
                                                    "1|2024|PRE|F|22222222222|05/02/2024|C|39,00||0,00||",
                                                    "2|2024|PRE|J|11111111000111|05/02/2024|C|100,00||||"}));
    EXPECT_EQ(records("LOTE_PROP.txt"), QStringList({"1|2024|PRE|J|11111111000111|2||95,00|||||",
                                                     "1|2024|PRE|F|22222222222|2||110,00|||||",
                                                     "1|2024|PRE|J|11111111000111|10||50,00|||||",
                                                     "1|2024|PRE|F|22222222222|10||39,00|0,00||||",
                                                     "2|2024|PRE|J|11111111000111|1||100,00|||||"}));
    EXPECT_EQ(records("ITEM_PROP.txt"), QStringList({"1|2024|PRE|J|11111111000111|2|2||||9,50|95,00|||C||H",
                                                     "1|2024|PRE|F|22222222222|2|2||||11,00|110,00|||D||H",
                                                     "1|2024|PRE|J|11111111000111|10|10||||5,00|50,00|||D||H",
                                                     "1|2024|PRE|F|22222222222|10|10||||3,90|39,00|0,00||D||H",
                                                     "2|2024|PRE|J|11111111000111|1|1||||10,50|100,00|||C|5,00|H"}));
}

// Judged globally by lot: LOTE_PROP a line per lot and bidder with the
// result and habilitation; ITEM_PROP a line per item the bidder was awarded
// in the lot (none for a bidder without awards), "0,00" when the lot's
// offered total is zero.
TEST_F(Proposals, JudgedByLot)
{
    procurement(3, "PRE-MPR-OCS", "MENOR PRECO GLOBAL", {{"LIBERACOMPRA", "S"}});
    insert("CADLOTELIC", {{"NUMLIC", 3}, {"LOTELIC", "1"}, {"DESCR", "LOTE UM"}});
    insert("CADLOTELIC", {{"NUMLIC", 3}, {"LOTELIC", "2"}, {"DESCR", "LOTE DOIS"}});
    item(3, 1, "P1", "1");
    item(3, 2, "P2", "1");
    item(3, 3, "P1", "2");
    status(3, 1, -1, "1");
    status(3, 2, -1, "2");
    bidder(3, 40);
    bidder(3, 41, {{"STATUS", "I"}});
    proposal(3, 40, 1, "300", "300", "1");
    proposal(3, 41, 1, "320", "320", "0");
    proposal(3, 40, 2, "90", "90", "0");
    proposal(3, 41, 2, "0", "0", "1");
    final_(3, 40, 1, 1, "290", "290");
    final_(3, 41, 2, 1, "80", "80");
    award(3, 1, "P1", 40, 1, "10", "12");
    award(3, 2, "P2", 40, 1, "5", "34");
    award(3, 3, "P1", 41, 2, "2", "40");
    insert("CADPRO_PROPOSTA_ITEM", {{"NUMLIC", 3}, {"SESSAO", 1}, {"CODIF", 40}, {"ITEMP", 1}, {"ITEM", 1},
                                    {"QUAN", dec("10")}, {"VAUN", dec("11.5")}});

    ASSERT_TRUE(prepare());
    run();
    EXPECT_EQ(records("PROPOSTA.txt"), QStringList({"3|2024|PRE|J|11111111000111|05/02/2024|C|290,00||||",
                                                    "3|2024|PRE|F|22222222222|05/02/2024|C|80,00||||"}));
    EXPECT_EQ(records("LOTE_PROP.txt"), QStringList({"3|2024|PRE|J|11111111000111|1||300,00|||C||H",
                                                     "3|2024|PRE|F|22222222222|1||320,00|||D||I",
                                                     "3|2024|PRE|J|11111111000111|2||90,00|||D||H"}));
    EXPECT_EQ(records("ITEM_PROP.txt"), QStringList({"3|2024|PRE|J|11111111000111|1|1||||11,50|115,00|||||",
                                                     "3|2024|PRE|J|11111111000111|1|2||||34,00|170,00|||||",
                                                     "3|2024|PRE|F|22222222222|2|3||||0,00|0,00|||||"}));
}

// Judged globally without lots (a work): one line per bidder for lot 1 with
// the work's percentages; a bidder the stage disqualified is left out.
TEST_F(Proposals, JudgedGlobally)
{
    procurement(4, "CNC-MPR-OSE", "MENOR PRECO GLOBAL", {{"OBRA", "S"}});
    item(4, 1, "P1");
    item(4, 2, "P2");
    status(4, 1, -1);
    bidder(4, 40);
    bidder(4, 41, {{"HABILITADO", "N"}});
    bidder(4, 42);
    proposal(4, 40, 1, "1000", "1000", "1", {{"PERC_BDI", dec("25")}, {"PERC_ENCSOC", dec("85")}});
    proposal(4, 41, 1, "900", "900", "0");
    proposal(4, 42, 1, "1100", "1100", "0", {{"PERC_BDI", dec("20")}});
    final_(4, 40, 1, 1, "950", "950");

    ASSERT_TRUE(prepare());
    run();
    EXPECT_EQ(records("PROPOSTA.txt"), QStringList({"4|2024|CNC|J|11111111000111|05/02/2024|C|950,00||||",
                                                    "4|2024|CNC|E|X-1|05/02/2024|C|1100,00||||"}));
    EXPECT_EQ(records("LOTE_PROP.txt"), QStringList({"4|2024|CNC|J|11111111000111|1|0,00|950,00|||||",
                                                     "4|2024|CNC|E|X-1|1|0,00|1100,00|||||"}));
    EXPECT_EQ(records("ITEM_PROP.txt"),
              QStringList({"4|2024|CNC|J|11111111000111|1|1|25,00|0,00|85,00|950,00|950,00|||||",
                           // No social charges offered: empty, as in every file.
                           "4|2024|CNC|E|X-1|1|1|20,00|0,00||1100,00|1100,00|||||"}));
}

// Direct contracting, uninvited or identified bidders and a supplier that
// is not a bidder stay out; an item whose unit of measure has no row keeps
// its proposals (the unit is not a field of these files).
TEST_F(Proposals, LeftOut)
{
    procurement(5, "PRD-MPR-OCS", "MENOR PRECO POR ITEM");
    procurement(6, "CNV-MPR-OCS", "MENOR PRECO POR ITEM");
    procurement(7, "PRE-MPR-OCS", "MENOR PRECO POR ITEM");
    for (int n : {5, 6, 7}) {
        item(n, 1, "P1");
        status(n, 1, 1);
    }
    item(7, 2, "P9");
    status(7, 2, 2);
    bidder(5, 41);
    bidder(6, 40, {{"IDENTIFIC", QStringLiteral("Convidado e não participante")}});
    bidder(6, 41, {{"IDENTIFIC", "CONVIDADO E PARTICIPANTE"}});
    bidder(6, 42, {{"STATUS", "N"}});
    bidder(7, 40, {{"IDENTIFIC", "OUTRO"}});
    bidder(7, 41);
    for (int n : {5, 6, 7})
        for (int codif : {40, 41, 42})
            proposal(n, codif, 1, "10", "10", "0");
    proposal(7, 41, 2, "7", "7", "0");

    ASSERT_TRUE(prepare());
    run();
    EXPECT_EQ(records("PROPOSTA.txt"), QStringList({"6|2024|CNV|F|22222222222|05/02/2024|C|10,00||||",
                                                    "7|2024|PRE|F|22222222222|05/02/2024|C|17,00||||"}));
    EXPECT_EQ(records("LOTE_PROP.txt"), QStringList({"6|2024|CNV|F|22222222222|1||10,00|||||",
                                                     "7|2024|PRE|F|22222222222|1||10,00|||||",
                                                     "7|2024|PRE|F|22222222222|2||7,00|||||"}));
    EXPECT_EQ(records("ITEM_PROP.txt"), QStringList({"6|2024|CNV|F|22222222222|1|1||||10,00|10,00|||D||H",
                                                     "7|2024|PRE|F|22222222222|1|1||||10,00|10,00|||D||H",
                                                     "7|2024|PRE|F|22222222222|2|2||||7,00|7,00|||D||H"}));
    EXPECT_TRUE(logged("ITEM_PROP").isEmpty());
    // Whole records hold nothing back.
    for (const char* f : {"PROPOSTA.txt", "LOTE_PROP.txt", "ITEM_PROP.txt"})
        EXPECT_TRUE(heldBy(QString::fromLatin1(f)).procurements.empty()) << f;
}

// Lots "01" and "1" would both be lot 1 of the bidder: the first ("01") is
// written and the other logged; their items keep their own numbers. A lot
// that is not a whole number is logged and its field left empty, and the
// run goes on to the last file.
TEST_F(Proposals, LotNumbersAsText)
{
    procurement(9, "PRE-MPR-OCS", "MENOR PRECO GLOBAL");
    const char* const lots[] = {"1", "01", "A"};
    for (int k = 0; k < 3; ++k) {
        item(9, k + 1, "P1", lots[k]);
        status(9, k + 1, -1, lots[k]);
        const QByteArray value = QByteArray::number(10 * (k + 1));
        proposal(9, 40, k + 1, value.constData(), value.constData(), "1");
        award(9, k + 1, "P1", 40, k + 1, "1", value.constData());
    }
    bidder(9, 40);

    ASSERT_TRUE(prepare());
    run();
    EXPECT_EQ(records("LOTE_PROP.txt"), QStringList({"9|2024|PRE|J|11111111000111|1||20,00|||C||H",
                                                     "9|2024|PRE|J|11111111000111|||30,00|||C||H"}));
    EXPECT_EQ(records("ITEM_PROP.txt"), QStringList({"9|2024|PRE|J|11111111000111|1|2||||20,00|20,00|||||",
                                                     "9|2024|PRE|J|11111111000111|1|1||||10,00|10,00|||||",
                                                     "9|2024|PRE|J|11111111000111||3||||30,00|30,00|||||"}));
    EXPECT_EQ(logged("LOTE_PROP"), QStringList({"LLP20 LICITAÇÃO: 000009/24, CHAVE: J|11111111000111|1",
                                                "LLP01 LICITAÇÃO: 000009/24, LOTE: A"}));
    EXPECT_EQ(logged("ITEM_PROP"), QStringList({"LIP01 LICITAÇÃO: 000009/24, LOTE: A"}));
    EXPECT_EQ(records("PROPOSTA.txt").size(), 1);
    EXPECT_EQ(lines("ALTERACAO.txt").size(), 1);
    // Either file alone keeps the procurement unsent.
    EXPECT_EQ(heldBy("LOTE_PROP.txt").procurements, (std::vector<qint64>{9}));
    EXPECT_EQ(heldBy("ITEM_PROP.txt").procurements, (std::vector<qint64>{9}));
}

// A group run: two entities' procurements with the same number and year
// keep their own lines and awarded items; of one number, year and modality
// (one key in the files) neither goes, and no bidder of theirs either.
TEST_F(Proposals, GroupRunKeepsEntitiesApartAndLeavesOutOneKey)
{
    for (int n : {11, 12}) {
        procurement(n, n == 11 ? "PRE-MPR-OCS" : "CCE-MPR-OCS", "MENOR PRECO GLOBAL",
                    {{"NUMPRO", "7"}, {"EMPRESA", n - 10}});
        item(n, 1, "P1", "1");
        status(n, 1, -1, "1");
        bidder(n, 40);
    }
    proposal(11, 40, 1, "10", "10", "1");
    award(11, 1, "P1", 40, 1, "1", "10");
    proposal(12, 40, 1, "40", "40", "1");
    award(12, 1, "P1", 40, 1, "2", "20");
    request.byGroup = true;
    request.groupCode = QStringLiteral("10");

    ASSERT_TRUE(prepare());
    run();
    EXPECT_EQ(records("PROPOSTA.txt").size(), 2);
    EXPECT_EQ(records("LOTE_PROP.txt"), QStringList({"7|2024|CCE|J|11111111000111|1||40,00|||C||H",
                                                     "7|2024|PRE|J|11111111000111|1||10,00|||C||H"}));
    EXPECT_EQ(records("ITEM_PROP.txt"), QStringList({"7|2024|CCE|J|11111111000111|1|1||||20,00|40,00|||||",
                                                     "7|2024|PRE|J|11111111000111|1|1||||10,00|10,00|||||"}));

    db().exec("update CADLIC set TIPOOBJETO_TCE = 'PRE-MPR-OCS' where NUMLIC = 12");
    for (const QString& n : QDir(out.path()).entryList(QDir::Files))
        QFile::remove(path(n));
    // Both left out: nothing else to send, nothing written.
    EXPECT_EQ(run(), RunOutcome::NothingToExport);
    for (const char* file : {"LICITANTE.txt", "PROPOSTA.txt", "LOTE_PROP.txt", "ITEM_PROP.txt"})
        EXPECT_FALSE(QFile::exists(path(QString::fromLatin1(file)))) << file;
    EXPECT_EQ(logged("LICITACAO"), QStringList({QStringLiteral("LIC42 LICITAÇÃO: 000011/24, ENTIDADE: 1"),
                                                QStringLiteral("LIC42 LICITAÇÃO: 000012/24, ENTIDADE: 2")}));
}

// Layout 1.3 (up to November 2017) ends the lines one field earlier (two in
// ITEM_PROP).
TEST_F(Proposals, LayoutsAndEmptyFiles)
{
    procurement(1, "PRE-MPR-OCS", "MENOR PRECO POR ITEM",
                {{"ANOMOD", "2017"},
                 {"DATAE", QDateTime(QDate(2017, 2, 1), QTime(0, 0))},
                 {"DTREAL", QDateTime(QDate(2017, 2, 10), QTime(0, 0))}});
    item(1, 1, "P1");
    status(1, 1, 1);
    bidder(1, 40);
    proposal(1, 40, 1, "10", "10", "1");
    request.endDateText = QStringLiteral("30/11/2017");
    ASSERT_TRUE(prepare());
    run();
    EXPECT_EQ(records("PROPOSTA.txt"), QStringList({"1|2017|PRE|J|11111111000111|05/02/2024|C|10,00|||"}));
    EXPECT_EQ(records("LOTE_PROP.txt"), QStringList({"1|2017|PRE|J|11111111000111|1||10,00|||"}));
    EXPECT_EQ(records("ITEM_PROP.txt"), QStringList({"1|2017|PRE|J|11111111000111|1|1||||10,00|10,00|||C"}));

    // Nothing to send: the folder keeps the earlier set.
    request.endDateText = QStringLiteral("31/01/2017");
    ASSERT_TRUE(prepare());
    EXPECT_EQ(run(), RunOutcome::NothingToExport);
    EXPECT_EQ(records("PROPOSTA.txt"), QStringList({"1|2017|PRE|J|11111111000111|05/02/2024|C|10,00|||"}));
    for (int row : {11, 12, 13})
        EXPECT_EQ(view.rows.at(row).state, exportrun::FileStatus::NotWritten) << row;
}

