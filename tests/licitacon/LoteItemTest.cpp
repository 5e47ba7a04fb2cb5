// LOTE.txt and ITEM.txt: procurements judged by item, by lot and globally,
// the winner chain, lots expanded into their awarded or estimated items,
// lot keys as text, group runs, numbers that are not whole, header counts.
#include <gtest/gtest.h>

#include <QDir>

#include "licitacon/fixture/LicitaconFixture.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::Columns;
using volda::licitacon::test::LicitaconRun;

namespace {

class LoteItem : public LicitaconRun {
public:
    void SetUp() override
    {
        LicitaconRun::SetUp();
        for (const char* u : {"CX", "PCT", "UN"})
            db().exec(QStringLiteral("update or insert into CADUNIMEDIDA (SIGLA, DESCRICAO, SIGLA_TCE) values "
                                     "('%1', '%1', '%1') matching (SIGLA)")
                          .arg(QLatin1String(u)));
        product("P1", "CANETA\r\nAZUL", "CX");
        product("P2", "PAPEL A4", "PCT", "S");
        product("P3", "CONCRETO", "UN");
        supplier(40, "11111111000140");
        supplier(41, "22222222000141");
        supplier(42, "33333333000142");
        supplier(43, "44444444000143");
        supplier(44, "55555555000144");
    }

    // A documented procurement in phase "ADH" with its last bidding stage.
    void procurement(int numlic, const char* tipo, const char* discr7, const Columns& extra = {})
    {
        Columns c = {{"TIPOOBJETO_TCE", tipo}, {"DISCR7", discr7}, {"COMP", "3"}, {"OBRA", "N"},
                     {"MICROEMPRESA", "1"}};
        c.insert(c.end(), extra.begin(), extra.end());
        addProcurement(numlic, c);
        addEvent(numlic);
        addEvent(numlic, {{"TIPO_FASE", "ADH"}, {"TIPO_EVENTO", "HOM"}, {"DT_EVENTO", QDate(2024, 4, 1)}});
        insert("CADLIC_SESSAO", {{"NUMLIC", numlic}, {"SESSAO", 1}});
        insert("CADORC", {{"ID_CADORC", numlic}, {"NUMLIC", numlic}, {"LIBERADO_TELA", "L"}});
    }
    static void product(const char* code, const char* name, const char* unit, const char* tipo = "M")
    {
        insert("CADEST", {{"CADPRO", code}, {"DISC1", name}, {"UNID1", unit}, {"TIPOPRO", tipo}});
    }
    static void supplier(int codif, const char* cnpj)
    {
        insert("DESFOR", {{"CODIF", codif}, {"NOME", QStringLiteral("FORNECEDOR %1").arg(codif)}, {"CODTIP", "01"},
                          {"AUDESP_NUMERO", cnpj}});
    }
    // An estimated item with its detail row (quote line ITEMORC = item).
    static void item(int numlic, int item, const char* cadpro, const db::Value& lote, const char* quan,
                     const char* vamed, const char* vatomed, const Columns& extra = {})
    {
        insert("CADPROLIC", volda::licitacon::test::merged({{"NUMLIC", numlic}, {"ITEM", item}, {"CADPRO", cadpro},
                                                             {"LOTELIC", lote}, {"QUAN1", decimal(quan)},
                                                             {"VAMED1", decimal(vamed)},
                                                             {"VATOMED1", decimal(vatomed)}},
                                                            extra));
        insert("CADPROLIC_DETALHE", {{"NUMLIC", numlic}, {"ITEM_CADPROLIC", item}, {"ITEM", item},
                                     {"CADPRO", cadpro}, {"ID_CADORC", numlic}, {"ITEMORC", item}});
    }
    static void status(int numlic, int itemp, const db::Value& item, const db::Value& lote, const Columns& extra = {})
    {
        Columns c = {{"NUMLIC", numlic}, {"SESSAO", 1}, {"ITEMP", itemp}, {"ITEM", item}, {"LOTELIC", lote}};
        c.insert(c.end(), extra.begin(), extra.end());
        insert("CADPRO_STATUS", c);
    }
    static void bidder(int numlic, int codif, const char* st = "A")
    {
        insert("PROLICS", {{"NUMLIC", numlic}, {"SESSAO", 1}, {"CODIF", codif}, {"STATUS", st}});
    }
    static void finalRow(int numlic, int codif, int itemp, const char* vatof, int subem = 1)
    {
        insert("CADPRO_FINAL", {{"NUMLIC", numlic}, {"ULT_SESSAO", 1}, {"CODIF", codif}, {"ITEMP", itemp},
                                {"SUBEM", subem}, {"VATOF", decimal(vatof)}});
    }
    static void proposal(int numlic, int codif, int itemp)
    {
        insert("CADPRO_PROPOSTA", {{"NUMLIC", numlic}, {"SESSAO", 1}, {"CODIF", codif}, {"ITEMP", itemp},
                                   {"STATUS", "C"}});
    }
    static void award(int numlic, int item, const char* cadpro, int codif, int itemp, const char* quan,
                      const char* vaun, const char* vato, int ccusto = 0)
    {
        insert("CADPRO", {{"NUMLIC", numlic}, {"ITEM", item}, {"CADPRO", cadpro}, {"CODIF", codif},
                          {"ULT_SESSAO", 1}, {"ITEMP", itemp}, {"SUBEM", 1}, {"CODCCUSTO", ccusto},
                          {"QUAN1", decimal(quan)}, {"VAUN1", decimal(vaun)}, {"VATO1", decimal(vato)}});
    }
    static void quote(int numlic, int item, int codif, int ganhou, const char* vlruni)
    {
        insert("FCADORC", {{"ID_CADORC", numlic}, {"ITEM", item}, {"CODIF", codif}, {"VLRUNI", decimal(vlruni)},
                           {"GANHOU", ganhou}});
    }

    QStringList records(const char* file) const { return lines(QString::fromLatin1(file)).mid(1); }
    QStringList field(const char* file, int n) const
    {
        QStringList out;
        for (const QString& l : records(file))
            out << l.split(u'|').value(n - 1);
        return out;
    }
    // The header of LOTE.txt and ITEM.txt counts the file's lines.
    void expectHeaderCounts() const
    {
        for (const char* f : {"LOTE.txt", "ITEM.txt"}) {
            const QStringList l = lines(QString::fromLatin1(f));
            if (l.isEmpty())
                continue;
            EXPECT_EQ(l.first().section(u'|', -1), QString::number(l.size())) << f;
        }
    }
    QStringList logged() const
    {
        QStringList out;
        for (const auto& r : ctx->errorLog.rows())
            if (r.tipo == u"LOTE" || r.tipo == u"ITEM")
                out << r.seq + u' ' + r.id + u' ' + r.erro;
        return out;
    }
};

} // namespace

TEST_F(LoteItem, ProcurementJudgedByItem)
{
    procurement(1, "PRE-MPR-OCS", "MENOR PRECO POR ITEM");
    item(1, 1, "P1", {}, "10", "10", "100");
    item(1, 2, "P2", {}, "5", "4", "20");
    item(1, 10, "P3", {}, "0", "7", "70");
    for (int i : {1, 2, 10})
        status(1, i, i, {});
    bidder(1, 40);
    bidder(1, 41);
    finalRow(1, 41, 1, "90");
    finalRow(1, 40, 2, "18");
    finalRow(1, 40, 10, "50");

    run();
    EXPECT_EQ(records("LOTE.txt"), QStringList({
                                       "1|2024|PRE|1|CANETA AZUL CX|100,00|90,00||J|22222222000141|||||",
                                       "1|2024|PRE|2|PAPEL A4 PCT|20,00|18,00||J|11111111000140|||||",
                                       "1|2024|PRE|10|CONCRETO UN|70,00|50,00||J|11111111000140|||||",
                                   }));
    EXPECT_EQ(records("ITEM.txt"),
              QStringList({
                  "1|2024|PRE|1|1|1|CANETA AZUL|10,00|CX|10,00|100,00||||||A|9,00|90,00|||M|||J|22222222000141|||L||",
                  "1|2024|PRE|2|2|2|PAPEL A4|5,00|PCT|4,00|20,00||||||A|3,60|18,00|||S|||J|11111111000140|||L||",
                  // A quantity of zero awards no unit value.
                  "1|2024|PRE|10|10|10|CONCRETO|0,00|UN|7,00|70,00||||||A|0,00|50,00|||M|||J|11111111000140|||L||",
              }));
    expectHeaderCounts();
    EXPECT_TRUE(logged().isEmpty()) << logged().join(u'\n').toStdString();
    EXPECT_EQ(view.rows.at(9).state, exportrun::FileStatus::Written);
    EXPECT_EQ(view.rows.at(10).state, exportrun::FileStatus::Written);
}

TEST_F(LoteItem, ProcurementJudgedByLotExpandsAwardedOrEstimatedItems)
{
    procurement(2, "PRE-MPR-OCS", "MENOR PRECO GLOBAL");
    insert("CADLOTELIC", {{"NUMLIC", 2}, {"LOTELIC", "1"}, {"DESCR", "LOTE UM"}});
    insert("CADLOTELIC", {{"NUMLIC", 2}, {"LOTELIC", "2"}, {"DESCR", "LOTE DOIS"}});
    item(2, 1, "P1", "1", "10", "5", "50");
    item(2, 2, "P2", "1", "4", "25", "100");
    item(2, 3, "P3", "2", "2", "100", "200");
    status(2, 1, -1, "1");
    status(2, 2, -1, "2");
    bidder(2, 40);
    bidder(2, 41);
    finalRow(2, 40, 1, "135");
    proposal(2, 41, 2);
    award(2, 1, "P1", 40, 1, "10", "4.5", "45");
    award(2, 2, "P2", 40, 1, "2", "22.5", "45", 1);   // two cost centres of one item
    award(2, 2, "P2", 40, 1, "2", "22.5", "45", 2);

    run();
    EXPECT_EQ(records("LOTE.txt"), QStringList({
                                       "2|2024|PRE|1|LOTE UM|150,00|135,00|A|J|11111111000140|||L||",
                                       "2|2024|PRE|2|LOTE DOIS|200,00||A|J|22222222000141|||L||",
                                   }));
    EXPECT_EQ(records("ITEM.txt"),
              QStringList({
                  "2|2024|PRE|1|1|1|CANETA AZUL|10,00|UN|5,00|50,00|||||||4,50|45,00|||E|||J|11111111000140|||||",
                  "2|2024|PRE|1|2|2|PAPEL A4|4,00|UN|25,00|100,00|||||||22,50|90,00|||E|||J|11111111000140|||||",
                  // Nothing awarded in lot 2: its estimated items.
                  "2|2024|PRE|2|3|3|CONCRETO|2,00|UN|100,00|200,00|||||||100,00|200,00|||E|||J|22222222000141|||||",
              }));
    expectHeaderCounts();
}

TEST_F(LoteItem, GlobalProcurementWithoutLotsIsOneLot)
{
    procurement(3, "CNC-MPR-OSE", "MENOR PRECO GLOBAL", {{"OBRA", "S"}});
    item(3, 1, "P1", {}, "1", "100", "100", {{"PERC_BDI", decimal("25")}, {"PERC_ENCSOC", decimal("80")}});
    item(3, 2, "P2", {}, "1", "200", "200", {{"PERC_BDI", decimal("20")}, {"PERC_ENCSOC", decimal("85")}});
    item(3, 3, "P3", {}, "1", "300", "300", {{"PERC_BDI", decimal("30")}, {"PERC_ENCSOC", decimal("90")}});
    status(3, 1, -1, {});
    bidder(3, 40);
    finalRow(3, 40, 1, "1000");   // spread over three items, summed back whole

    run();
    EXPECT_EQ(records("LOTE.txt"),
              QStringList({"3|2024|CNC|1|Proposta para todos os itens|600,00|1000,00||J|11111111000140|||||"}));
    EXPECT_EQ(records("ITEM.txt"), QStringList({"3|2024|CNC|1|1|1|LOTE|1,00|UN|600,00|600,00|01/02/2024|20,00|"
                                                "80,00|1|COTACAO||1000,00|1000,00|||E|||J|11111111000140|||||"}));
    expectHeaderCounts();
}

TEST_F(LoteItem, WinnerChain)
{
    // By item: 1 final row of an active bidder (an inactive one's final row
    // does not count), 2 the lowest active bidder with a proposal, 3 the
    // lowest winner of the item's quote lines.
    procurement(4, "PRE-MPR-OCS", "MENOR PRECO POR ITEM");
    for (int i = 1; i <= 3; ++i) {
        item(4, i, "P1", {}, "1", "1", "1");
        status(4, i, i, {});
    }
    bidder(4, 40, "I");
    bidder(4, 41);
    bidder(4, 42);
    finalRow(4, 40, 1, "1");
    finalRow(4, 42, 1, "1");
    proposal(4, 40, 2);
    proposal(4, 42, 2);
    proposal(4, 41, 2);
    quote(4, 3, 44, 44, "2");
    quote(4, 3, 43, 43, "3");
    quote(4, 3, 42, 43, "1");      // not the winner's own line
    // Globally, without status rows: the lowest winner of a released quote.
    procurement(5, "PRE-MPR-OCS", "MENOR PRECO GLOBAL");
    item(5, 1, "P1", {}, "1", "1", "1");
    quote(5, 1, 44, 44, "2");
    quote(5, 1, 43, 43, "0");      // no price
    insert("CADORC", {{"ID_CADORC", 55}, {"NUMLIC", 5}, {"LIBERADO_TELA", "N"}});
    insert("FCADORC", {{"ID_CADORC", 55}, {"ITEM", 1}, {"CODIF", 40}, {"VLRUNI", decimal("1")}, {"GANHOU", 40}});

    run();
    EXPECT_EQ(field("LOTE.txt", 10), QStringList({"33333333000142", "22222222000141", "44444444000143",
                                                  "55555555000144"}));
    EXPECT_EQ(field("ITEM.txt", 26), field("LOTE.txt", 10));
    expectHeaderCounts();
}

TEST_F(LoteItem, RefusedGroupHasNoDocumentAndLotsThatBecomeOneNumberAreAnError)
{
    // Lots "01" and "1" would both be lot 1: the first ("01") is written,
    // the other is an error of the procurement, never a second record with
    // the same key.
    procurement(6, "PRE-MPR-OCS", "MENOR PRECO GLOBAL");
    item(6, 1, "P1", "1", "1", "10", "10");
    item(6, 2, "P2", "01", "1", "20", "20");
    item(6, 3, "P3", "1", "1", "30", "30");
    status(6, 1, -1, {}, {{"ACEITO", "D"}});
    bidder(6, 40);
    finalRow(6, 40, 1, "54");
    // Another procurement's lot 1 is no conflict.
    procurement(7, "PRE-MPR-OCS", "MENOR PRECO GLOBAL");
    item(7, 1, "P1", "1", "1", "10", "10");
    status(7, 1, -1, {});
    bidder(7, 41);
    finalRow(7, 41, 1, "9");

    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    EXPECT_EQ(records("LOTE.txt"), QStringList({
                                       "6|2024|PRE|1|Proposta para todos os itens|20,00|18,00||J||||||",
                                       "7|2024|PRE|1|Proposta para todos os itens|10,00|9,00||J|22222222000141|||||",
                                   }));
    EXPECT_EQ(field("ITEM.txt", 1), QStringList({"6", "7"}));
    EXPECT_EQ(field("ITEM.txt", 4), QStringList({"1", "1"}));
    EXPECT_EQ(field("ITEM.txt", 11), QStringList({"20,00", "10,00"}));
    EXPECT_EQ(field("ITEM.txt", 17), QStringList({"", ""}));
    EXPECT_EQ(logged(), QStringList({
                            "LLO20 LICITAÇÃO: 000006/24, CHAVE: 1 O lote \"01\" e o lote \"1\" da licitação são "
                            "gravados com o mesmo número: somente o primeiro vai no arquivo.",
                            "LIT30 LICITAÇÃO: 000006/24, CHAVE: 1|1 O lote \"01\" item \"01\" e o lote \"1\" item "
                            "\"1\" da licitação são gravados com o mesmo número: somente o primeiro vai no arquivo.",
                        }))
        << logged().join(u'\n').toStdString();
    EXPECT_EQ(view.rows.at(9).state, exportrun::FileStatus::Incorrect);
    EXPECT_EQ(view.rows.at(10).state, exportrun::FileStatus::Incorrect);
    expectHeaderCounts();
    // Each file alone keeps procurement 6 unsent, and only it.
    EXPECT_EQ(heldBy("LOTE.txt").procurements, (std::vector<qint64>{6}));
    EXPECT_EQ(heldBy("ITEM.txt").procurements, (std::vector<qint64>{6}));
}

TEST_F(LoteItem, LotsByStatusRowThatBecomeOneNumber)
{
    // Judged by lot with lot status rows "01" and "1": one lot 1 in the
    // lots file; the items keep their own numbers, so the items file has
    // no conflict.
    procurement(8, "PRE-MPR-OCS", "MENOR PRECO GLOBAL");
    insert("CADLOTELIC", {{"NUMLIC", 8}, {"LOTELIC", "01"}, {"DESCR", "LOTE A"}});
    insert("CADLOTELIC", {{"NUMLIC", 8}, {"LOTELIC", "1"}, {"DESCR", "LOTE B"}});
    item(8, 1, "P1", "01", "1", "10", "10");
    item(8, 2, "P2", "1", "1", "20", "20");
    status(8, 1, -1, "01");
    status(8, 2, -1, "1");
    bidder(8, 40);
    finalRow(8, 40, 1, "9");
    finalRow(8, 40, 2, "18");

    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    // One lot 1; the items keep their own numbers (1 and 2), so the items
    // file has no two lines of one key.
    EXPECT_EQ(field("LOTE.txt", 5), QStringList({"LOTE A"}));
    EXPECT_EQ(field("ITEM.txt", 5), QStringList({"1", "2"}));
    expectHeaderCounts();
}

// Two entities' procurements of one number keep their own lots and items;
// of one number, year and modality (one key in the files) they are both
// left out and logged.
TEST_F(LoteItem, GroupRunKeepsEqualNumbersOfTwoEntitiesApartAndLeavesOutOneKey)
{
    for (int numlic : {7, 8}) {
        procurement(numlic, numlic == 7 ? "PRE-MPR-OCS" : "CCE-MPR-OCS", "MENOR PRECO POR ITEM",
                    {{"NUMPRO", "5"}, {"EMPRESA", numlic == 7 ? 1 : 2}});
        item(numlic, 1, numlic == 7 ? "P1" : "P2", {}, "1", "10", "10");
        status(numlic, 1, 1, {});
        bidder(numlic, numlic == 7 ? 40 : 41);
        finalRow(numlic, numlic == 7 ? 40 : 41, 1, "9");
    }
    request.byGroup = true;
    request.groupCode = QStringLiteral("10");

    run();
    // In modality order.
    EXPECT_EQ(field("LOTE.txt", 5), QStringList({"PAPEL A4 PCT", "CANETA AZUL CX"}));
    EXPECT_EQ(field("ITEM.txt", 26), QStringList({"22222222000141", "11111111000140"}));
    expectHeaderCounts();

    db().exec("update CADLIC set TIPOOBJETO_TCE = 'PRE-MPR-OCS' where NUMLIC = 8");
    for (const QString& n : QDir(out.path()).entryList(QDir::Files))
        QFile::remove(path(n));
    // Both left out: nothing else to send, nothing written.
    EXPECT_EQ(run(), RunOutcome::NothingToExport);
    EXPECT_FALSE(QFile::exists(path("LOTE.txt")));
    EXPECT_FALSE(QFile::exists(path("ITEM.txt")));
    EXPECT_EQ(LicitaconRun::logged("LICITACAO"), QStringList({QStringLiteral("LIC42 LICITAÇÃO: 000007/24, ENTIDADE: 1"),
                                                              QStringLiteral("LIC42 LICITAÇÃO: 000008/24, ENTIDADE: 2")}));
}

TEST_F(LoteItem, NumbersThatAreNotWholeAndUnitsWithoutRowAreLogged)
{
    procurement(9, "PRE-MPR-OCS", "MENOR PRECO GLOBAL");
    item(9, 1, "P1", "A1", "1", "10", "10");
    status(9, 1, -1, {});
    bidder(9, 41);
    finalRow(9, 41, 1, "9");
    procurement(10, "PRE-MPR-OCS", "MENOR PRECO POR ITEM");
    product("P9", "TIJOLO", "MIL");   // no unit of measure row
    item(10, 1, "P9", {}, "2", "10", "20");
    status(10, 1, 1, {});
    bidder(10, 41);
    finalRow(10, 41, 1, "18");

    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    EXPECT_EQ(records("LOTE.txt"), QStringList({
                                       "10|2024|PRE|1|TIJOLO MIL|20,00|18,00||J|22222222000141|||||",
                                       "9|2024|PRE||Proposta para todos os itens|10,00|9,00||J|22222222000141|||||",
                                   }));
    EXPECT_EQ(field("ITEM.txt", 9), QStringList({"", "UN"}));
    EXPECT_EQ(field("ITEM.txt", 4), QStringList({"1", ""}));
    EXPECT_EQ(logged(), QStringList({
                            "LLO04 LICITAÇÃO: 000009/24 Número do Lote não é um número inteiro: \"A1\".",
                            "LITUNI UNIDADE DE MEDIDA: MIL Unidade de Medida sem cadastro: o item 1 da licitação "
                            "000010/24 vai sem a unidade do TCE.",
                            "LIT04 LICITAÇÃO: 000009/24 Número do Lote não é um número inteiro: \"A1\".",
                        }))
        << logged().join(u'\n').toStdString();
    EXPECT_EQ(view.rows.at(9).state, exportrun::FileStatus::Incorrect);
    EXPECT_EQ(view.rows.at(10).state, exportrun::FileStatus::Incorrect);
    EXPECT_FALSE(lines("ALTERACAO.txt").isEmpty());   // the run went on
    expectHeaderCounts();
    // An item without the court's unit is a record written with an error.
    EXPECT_EQ(heldBy("LOTE.txt").procurements, (std::vector<qint64>{9}));
    EXPECT_EQ(heldBy("ITEM.txt").procurements, (std::vector<qint64>{9, 10}));
}

TEST_F(LoteItem, DirectContractingAndLayoutFieldCounts)
{
    request.endDateText = QStringLiteral("30/11/2017");
    procurement(11, "PRD-MPR-OCS", "MENOR PRECO POR ITEM",
                {{"ANOMOD", "2017"}, {"DATAE", QDateTime(QDate(2017, 2, 1), QTime(0, 0))}});
    db().exec("update VOLDA_EVENTO set DT_EVENTO = '2017-03-01' where NUMLIC = 1011");
    item(11, 1, "P1", {}, "1", "10", "10");
    status(11, 1, 1, {});
    bidder(11, 40);
    finalRow(11, 40, 1, "9");

    run();
    EXPECT_EQ(records("LOTE.txt"), QStringList({"11|2017|PRD|1|CANETA AZUL CX|10,00|||||J|11111111000140"}));
    EXPECT_EQ(records("ITEM.txt"),
              QStringList({"11|2017|PRD|1|1|1|CANETA AZUL|1,00|CX|10,00|10,00|||||||||||M|||||J|11111111000140"}));
    expectHeaderCounts();
}

TEST_F(LoteItem, NothingSelectedLeavesTheItemsFileEmpty)
{
    procurement(12, "PRE-MPR-OCS", "MENOR PRECO POR ITEM");   // no items
    run();
    EXPECT_EQ(lines("LOTE.txt").size(), 1);
    EXPECT_TRUE(QFile::exists(path("ITEM.txt")));
    EXPECT_TRUE(bytes("ITEM.txt").isEmpty());
    EXPECT_EQ(view.rows.at(10).state, exportrun::FileStatus::NothingFound);
}

TEST_F(LoteItem, TwoWinnersOfOneLotGiveOneRecordChosenTheSameWayEveryRun)
{
    // Two global status rows with a winner each: the lot's rows differ in
    // the supplier; one record, always the lowest document, and the header
    // counts what was written.
    procurement(13, "PRE-MPR-OCS", "MENOR PRECO GLOBAL");
    item(13, 1, "P1", {}, "2", "10", "20");
    status(13, 1, -1, {});
    status(13, 2, -1, {});
    bidder(13, 40);
    bidder(13, 41);
    finalRow(13, 41, 1, "18");
    finalRow(13, 40, 2, "18");

    run();
    EXPECT_EQ(field("LOTE.txt", 10), QStringList({"11111111000140"}));
    EXPECT_EQ(field("ITEM.txt", 26), QStringList({"11111111000140"}));
    expectHeaderCounts();
}

TEST_F(LoteItem, HomologatedValuesWheneverTheProcurementHasThemAndNoneWritesEmpty)
{
    // Still in course (COMP 2): the winner's final value, not a loser's.
    procurement(20, "CNC-MPR-OCS", "MENOR PRECO GLOBAL", {{"COMP", "2"}});
    item(20, 1, "P1", {}, "1", "100", "100");
    status(20, 1, -1, {});
    bidder(20, 40);
    bidder(20, 41);
    finalRow(20, 40, 1, "90");
    finalRow(20, 41, 1, "95", 0);
    // Judged by item, item 2 without a final value: its homologated
    // amounts are empty in both files, never 0,00.
    procurement(21, "PRE-MPR-OCS", "MENOR PRECO POR ITEM");
    item(21, 1, "P1", {}, "2", "10", "20");
    item(21, 2, "P2", {}, "1", "5", "5");
    status(21, 1, 1, {});
    status(21, 2, 2, {});
    bidder(21, 40);
    finalRow(21, 40, 1, "18");

    run();
    EXPECT_EQ(field("LOTE.txt", 7), QStringList({"90,00", "18,00", ""}));
    EXPECT_EQ(field("ITEM.txt", 18), QStringList({"90,00", "9,00", ""}));
    EXPECT_EQ(field("ITEM.txt", 19), QStringList({"90,00", "18,00", ""}));
    expectHeaderCounts();
}

// An adjudicated procurement must carry its homologated values and its
// winner: one the database lacks is an error of the procurement in every
// file that writes it, and the procurement stays unsent; the one with its
// final values beside it is marked.
TEST_F(LoteItem, MissingHomologatedValuesAreAnErrorOfTheProcurement)
{
    addPerson(60);
    const struct {
        int numlic;
        const char* julgamento;
        bool finalValues;
        const char* valor1;   // the procurement's homologated value
        QStringList logged;
    } cases[] = {
        {21, "MENOR PRECO POR ITEM", false, "20", {"LIC05 LICITACAO", "LLO07 LOTE", "LIT19 ITEM"}},
        {22, "MENOR PRECO GLOBAL", true, nullptr, {"LIC06 LICITACAO"}},
        {23, "MENOR PRECO GLOBAL", false, "20", {"LIC05 LICITACAO", "LLO07 LOTE", "LIT19 ITEM"}},
        {24, "MENOR PRECO POR ITEM", true, "18", {}},   // whole
        {25, "MENOR PRECO GLOBAL", true, "18", {}},     // whole
    };
    for (const auto& c : cases) {
        procurement(c.numlic, "PRE-MPR-OCS", c.julgamento,
                    {{"VALOR", decimal("20")}, {"VALOR1", c.valor1 ? decimal(c.valor1) : db::Value()}});
        addEvent(c.numlic, {{"TIPO_FASE", "ADH"}, {"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 4, 2)}});
        item(c.numlic, 1, "P1", {}, "2", "10", "20");
        status(c.numlic, 1, QString::fromLatin1(c.julgamento).contains(u"GLOBAL") ? db::Value(-1) : db::Value(1), {});
        bidder(c.numlic, 60);
        if (c.finalValues)
            finalRow(c.numlic, 60, 1, "18");
    }

    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    for (const auto& c : cases) {
        QStringList logged;
        const QString proclic = QStringLiteral("LICITAÇÃO: %1/24").arg(c.numlic, 6, 10, QLatin1Char('0'));
        for (const auto& r : ctx->errorLog.rows())
            if (r.id.startsWith(proclic))
                logged << r.seq + u' ' + r.tipo;
        EXPECT_EQ(logged, c.logged) << c.numlic;
    }
    // The record still goes, the missing value empty.
    EXPECT_EQ(records("LOTE.txt").filter(QStringLiteral("21|2024|PRE|1|")).value(0).section(u'|', 6, 6), QString());
    EXPECT_EQ(unsent().procurements, (std::vector<qint64>{21, 22, 23}));
}

// An estimated item without quantity or value is an error of the
// procurement in the lots and items files; the whole one is not held.
TEST_F(LoteItem, MissingEstimateIsAnErrorOfTheProcurement)
{
    const struct {
        int numlic;
        Columns item;
        bool held;
    } cases[] = {
        {31, {{"QUAN1", db::Value()}}, true},
        {32, {{"VAMED1", db::Value()}, {"VATOMED1", db::Value()}}, true},
        {33, {}, false},
    };
    QStringList expected;
    for (const auto& c : cases) {
        procurement(c.numlic, "PRE-MPR-OCS", "MENOR PRECO POR ITEM");
        item(c.numlic, 1, "P1", {}, "2", "10", "20", c.item);
        status(c.numlic, 1, 1, {});
        bidder(c.numlic, 41);
        finalRow(c.numlic, 41, 1, "18");
        if (c.held)
            for (const char* code : {"LLO06", "LIT10"})
                expected << QStringLiteral("%1 LICITAÇÃO: %2/24, ITEM: 1").arg(QLatin1String(code))
                                .arg(c.numlic, 6, 10, QLatin1Char('0'));
    }

    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    QStringList logged;
    for (const auto& r : ctx->errorLog.rows())
        if (r.seq == u"LLO06" || r.seq == u"LIT10")
            logged << r.seq + u' ' + r.id;
    logged.sort();
    expected.sort();
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(heldBy("LOTE.txt").procurements, (std::vector<qint64>{31, 32}));
    EXPECT_EQ(heldBy("ITEM.txt").procurements, (std::vector<qint64>{31, 32}));
}
