// LOTE_CON.txt and ITEM_CON.txt: the procurement items of the selected
// contracts by lot and one by one, which contracts and items they cover,
// the works percentages and the checks.
#include <gtest/gtest.h>

#include "licitacon/fixture/LicitaconFixture.h"
#include "platform/db/Decimal.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::Columns;
using volda::licitacon::test::LicitaconRun;

namespace {

constexpr auto money = &LicitaconRun::decimal;

// A documented contract of procurement `numlic` with a term from April 2024.
void contract(const QString& codigo, int numlic, const Columns& columns = {})
{
    Columns c = {{"VIGENI", QDate(2024, 4, 1)}, {"VIGENF", QDate(2025, 3, 31)}, {"INSTRUMENTO", "C"}};
    c.insert(c.end(), columns.begin(), columns.end());
    LicitaconRun::addContract(codigo, numlic, c);
    LicitaconRun::addContractEvent(codigo);
}

void item(const QString& contrato, const db::Value& item, const db::Value& lote, const char* qtd, const char* unit,
          const char* total, const Columns& more = {})
{
    Columns c = {{"CONTRATO", contrato}, {"ITEM", item},        {"LOTELIC", lote},
                 {"QTD", money(qtd)},    {"VLUNIT", money(unit)}, {"VLTOTAL", money(total)}};
    c.insert(c.end(), more.begin(), more.end());
    LicitaconRun::insert("CONTRATOSITEMLICIT", c);
}

// Every contract item numbered as an item of its procurement (CADPROLIC),
// where the test has not written that item itself.
void procurementsHaveTheContractItems()
{
    LicitaconRun::db().exec(QStringLiteral(
        "insert into CADPROLIC (NUMLIC, ITEM, LOTELIC) select x.NUMLIC, c.ITEM, min(c.LOTELIC)"
        " from CONTRATOSITEMLICIT c join CONTRATOS a on a.CODIGO = c.CONTRATO"
        " join CADLICITACAO x on x.NLICITACAO = a.NUMLIC where c.ITEM is not null and not exists"
        " (select 1 from CADPROLIC p where p.NUMLIC = x.NUMLIC and p.ITEM = c.ITEM) group by x.NUMLIC, c.ITEM"));
}

} // namespace

TEST_F(LicitaconRun, LoteConAndItemConCoverTheItemsWithALot)
{
    addProcurement(1);
    contract("C1", 1);
    item("C1", 1, "1", "10", "10", "100.00");
    item("C1", 2, "2", "5", "10", "50.00");
    item("C1", 3, "2", "2.5", "12", "30.00");
    item("C1", 4, {}, "1", "1", "1.00");       // no lot: in neither file
    item("C1", 5, "", "1", "7.5", "7.50");     // an empty lot is lot 0
    // Works: BDI and social charges close the item line.
    addProcurement(2, {{"OBRA", "S"}, {"TIPOOBJETO_TCE", "CNC-MPR-OSE"}, {"NUMPRO", "0002"}});
    contract("C2", 2, {{"INSTRUMENTO", db::Value()}});
    item("C2", 1, "1", "1", "1000", "1000.00", {{"PERC_BDI", money("25.00")}, {"PERC_ENCSOC", money("85.5")}});
    // Left out: a term that starts in 2015, a procurement the procurement
    // module does not keep, a contract already sent, another entity, one
    // never documented, one signed after the period.
    addProcurement(3);
    contract("C3", 3, {{"VIGENI", QDate(2015, 12, 31)}});
    item("C3", 1, "1", "1", "1", "1.00");
    insert("CADLICITACAO", {{"NLICITACAO", 1004}, {"NUMLIC", 4}, {"EMPRESA", 1}});
    contract("C4", 4);
    item("C4", 1, "1", "1", "1", "1.00");
    contract("C5", 1, {{"ENVIOU_TCE", "S"}});
    item("C5", 1, "1", "1", "1", "1.00");
    contract("C6", 1, {{"EMPRESA", 2}});
    item("C6", 1, "1", "1", "1", "1.00");
    addContract("C7", 1, {{"VIGENI", QDate(2024, 4, 1)}});
    addContractEvent("C7", {{"TIPO_DOCUMENTO", db::Value()}});
    item("C7", 1, "1", "1", "1", "1.00");
    contract("C8", 1, {{"DTASSI", QDate(2025, 1, 2)}});
    item("C8", 1, "1", "1", "1", "1.00");
    procurementsHaveTheContractItems();

    ASSERT_TRUE(prepare());
    run();
    EXPECT_EQ(lines("LOTE_CON.txt").mid(1), QStringList({
                                                "2|2024|CNC|C2|2024| |1|1000,00",
                                                "1|2024|PRE|C1|2024|C|0|7,50",
                                                "1|2024|PRE|C1|2024|C|1|100,00",
                                                "1|2024|PRE|C1|2024|C|2|80,00",
                                            }));
    EXPECT_TRUE(lines("LOTE_CON.txt").value(0).endsWith(u"|5"));
    EXPECT_EQ(lines("ITEM_CON.txt").mid(1), QStringList({
                                                "2|2024|CNC|C2|2024| |1|1|1,00|1000,00|1000,00|25,00|85,50",
                                                "1|2024|PRE|C1|2024|C|0|5|1,00|7,50|7,50||",
                                                "1|2024|PRE|C1|2024|C|1|1|10,00|10,00|100,00||",
                                                "1|2024|PRE|C1|2024|C|2|2|5,00|10,00|50,00||",
                                                "1|2024|PRE|C1|2024|C|2|3|2,50|12,00|30,00||",
                                            }));
    EXPECT_TRUE(lines("ITEM_CON.txt").value(0).endsWith(u"|6"));
    for (const auto& r : ctx->errorLog.rows())   // the other contract files check their own data
        EXPECT_TRUE(r.tipo != u"LOTE_CON" && r.tipo != u"ITEM_CON") << r.seq.toStdString();
    EXPECT_EQ(view.rows.at(19).state, exportrun::FileStatus::Written);
    EXPECT_TRUE(heldBy("LOTE_CON.txt").contracts.isEmpty());
    EXPECT_TRUE(heldBy("ITEM_CON.txt").contracts.isEmpty());
}

TEST_F(LicitaconRun, ItemConChecksAreLoggedAndTheRecordsWritten)
{
    addProcurement(1);
    contract("C1", 1);
    item("C1", {}, "1", "1", "1", "1.00");   // no item number, twice: one error
    item("C1", {}, "1", "2", "1", "2.00");
    addProcurement(2, {{"NUMPRO", "12A"}});
    contract("C2", 2);
    item("C2", 1, "X", "1", "1", "1.00");    // neither the procurement nor the lot is a number
    procurementsHaveTheContractItems();

    ASSERT_TRUE(prepare());
    run();
    EXPECT_EQ(lines("ITEM_CON.txt").mid(1), QStringList({
                                                "1|2024|PRE|C1|2024|C|1||1,00|1,00|1,00||",
                                                "1|2024|PRE|C1|2024|C|1||2,00|1,00|2,00||",
                                                "|2024|PRE|C2|2024|C||1|1,00|1,00|1,00||",
                                            }));
    EXPECT_EQ(lines("LOTE_CON.txt").mid(1), QStringList({"1|2024|PRE|C1|2024|C|1|3,00",
                                                         "|2024|PRE|C2|2024|C||1,00"}));
    QStringList logged;
    for (const auto& r : ctx->errorLog.rows())
        if (r.tipo == u"LOTE_CON" || r.tipo == u"ITEM_CON")
            logged << r.seq + u' ' + r.tipo + u' ' + r.id + u' ' + r.erro;
    EXPECT_TRUE(logged == QStringList({
                          "NR_LIC LOTE_CON CONTRATO: C2/2024, LICITAÇÃO: 12A Número da licitação do contrato não informado ou não numérico.",
                          "LCON07 LOTE_CON CONTRATO: C2/2024 Número do Lote não é um número inteiro: \"X\".",
                          "ICON08 ITEM_CON CONTRATO: C1/2024 Número do Item não Informado.",
                          "NR_LIC ITEM_CON CONTRATO: C2/2024, LICITAÇÃO: 12A Número da licitação do contrato não informado ou não numérico.",
                          "ICON07 ITEM_CON CONTRATO: C2/2024 Número do Lote não é um número inteiro: \"X\".",
                      }))
        << logged.join(u'\n').toStdString();
    EXPECT_EQ(view.rows.at(19).state, exportrun::FileStatus::Incorrect);
    EXPECT_EQ(view.rows.at(20).state, exportrun::FileStatus::Incorrect);
    EXPECT_EQ(heldBy("LOTE_CON.txt").contracts, QStringList({"C2"}));
    EXPECT_EQ(heldBy("ITEM_CON.txt").contracts, QStringList({"C1", "C2"}));
}

TEST_F(LicitaconRun, ItemConNamesOnlyItemsTheItemsFileKnows)
{
    // Judged globally without lot status rows: the items file writes each
    // lot as one item numbered as the lot, so the contract's items of a lot
    // are one line, quantity 1, their total (BDI and charges the smallest).
    addProcurement(1, {{"DISCR7", "MENOR PRECO GLOBAL"}, {"OBRA", "S"}});
    insert("CADLIC_SESSAO", {{"NUMLIC", 1}, {"SESSAO", 1}});
    insert("CADPRO_STATUS", {{"NUMLIC", 1}, {"SESSAO", 1}, {"ITEMP", 1}, {"ITEM", -1}});
    contract("C1", 1);
    item("C1", 2, "1", "10", "10", "100.00", {{"PERC_BDI", money("25")}, {"PERC_ENCSOC", money("80")}});
    item("C1", 3, "1", "5", "10", "50.00", {{"PERC_BDI", money("20")}});
    item("C1", 4, "2", "1", "7", "7.00");
    // Judged globally with a status row for lot 1 (in the last stage): the
    // items file lists lot 1's items one by one; lot 2 has none, so it is
    // one item again.
    addProcurement(2, {{"DISCR7", "MENOR PRECO GLOBAL"}, {"NUMPRO", "2"}});
    insert("CADLIC_SESSAO", {{"NUMLIC", 2}, {"SESSAO", 1}});
    insert("CADLIC_SESSAO", {{"NUMLIC", 2}, {"SESSAO", 2}});
    insert("CADPRO_STATUS", {{"NUMLIC", 2}, {"SESSAO", 2}, {"ITEMP", 1}, {"ITEM", -1}, {"LOTELIC", "1"}});
    insert("CADPRO_STATUS", {{"NUMLIC", 2}, {"SESSAO", 1}, {"ITEMP", 2}, {"ITEM", -1}, {"LOTELIC", "2"}});
    contract("C2", 2);
    item("C2", 2, "1", "10", "10", "100.00");
    item("C2", 3, "1", "5", "10", "50.00");
    item("C2", 4, "2", "1", "7", "7.00");
    item("C2", 5, "2", "2", "7", "14.00");
    procurementsHaveTheContractItems();

    ASSERT_TRUE(prepare());
    run();
    EXPECT_EQ(lines("ITEM_CON.txt").mid(1), QStringList({
                                                "1|2024|PRE|C1|2024|C|1|1|1,00|150,00|150,00|20,00|80,00",
                                                "1|2024|PRE|C1|2024|C|2|2|1,00|7,00|7,00||",
                                                "2|2024|PRE|C2|2024|C|1|2|10,00|10,00|100,00||",
                                                "2|2024|PRE|C2|2024|C|1|3|5,00|10,00|50,00||",
                                                "2|2024|PRE|C2|2024|C|2|2|1,00|21,00|21,00||",
                                            }));
    EXPECT_TRUE(lines("ITEM_CON.txt").value(0).endsWith(u"|6"));
    EXPECT_EQ(lines("LOTE_CON.txt").mid(1).size(), 4);
}

// A group run: two entities' contracts of one number and year, of
// procurements of one number, with the same items and official, stay two
// contracts in every file (never one lot summing both).
TEST_F(LicitaconRun, GroupRunKeepsTwoContractsOfOneNumberApart)
{
    insert("DESFOR", {{"CODIF", 51}, {"NOME", "JOSE FISCAL"}, {"CODTIP", "02"}, {"AUDESP_NUMERO", "12345678909"}});
    for (int n : {1, 2}) {
        addProcurement(n, {{"NUMPRO", "5"}, {"EMPRESA", n}});
        const QString codigo = QStringLiteral("C%1").arg(n);
        contract(codigo, n, {{"CONTRATONUM", "9"}, {"EMPRESA", n}});
        item(codigo, 1, "1", "2", "5", "10.00");
        insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", codigo}, {"CODIF", 51}, {"TIPO", "FI"}});
    }
    request.byGroup = true;
    request.groupCode = QStringLiteral("10");

    run();
    EXPECT_EQ(lines("LOTE_CON.txt").mid(1),
              QStringList({"5|2024|PRE|9|2024|C|1|10,00", "5|2024|PRE|9|2024|C|1|10,00"}));
    EXPECT_EQ(lines("ITEM_CON.txt").mid(1).size(), 2);
    EXPECT_EQ(lines("RESPONSAVEL_CON.txt").mid(1).size(), 2);
}

// Contract items the court could not take apart or place: lots "01" and "1"
// of one contract (one key in LOTE_CON, and in ITEM_CON for one item), an
// item its procurement does not have. Each is an error of its contract,
// which stays unsent; the whole contract beside them is marked.
TEST_F(LicitaconRun, ContractItemsTheCourtCannotPlaceKeepTheContractUnsent)
{
    addPerson(50);
    insert("DESDIS", {{"FICHA", 1}, {"PROJATIV", "2001"}, {"VINGRUPO", "001"}, {"VINCODIGO", "0001"},
                      {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"}});
    addProcurement(1);
    for (int i = 1; i <= 3; ++i)
        insert("CADPROLIC", {{"NUMLIC", 1}, {"ITEM", i}, {"LOTELIC", "1"}});
    const struct {
        const char* codigo;
        std::vector<std::pair<int, const char*>> items;   // item, lot as stored
        QStringList logged;
    } cases[] = {
        {"C1", {{1, "01"}, {2, "1"}}, {"LCON20 LOTE_CON CONTRATO: C1/2024, LOTE: 1"}},
        {"C2", {{3, "1"}, {3, "001"}},
         {"LCON20 LOTE_CON CONTRATO: C2/2024, LOTE: 1", "ICON20 ITEM_CON CONTRATO: C2/2024, LOTE: 1"}},
        {"C3", {{1, "1"}, {9, "1"}}, {"ICON09 ITEM_CON CONTRATO: C3/2024, ITEM: 9"}},
        {"C4", {{1, "1"}, {2, "1"}}, {}},   // whole
    };
    QStringList expected;
    for (const auto& c : cases) {
        contract(c.codigo, 1, {{"CODIF", 50}, {"VALCON", money("10.00")}});
        addContractEvent(c.codigo, {{"TIPO_EVENTO", "CON"}});
        insert("CONTRATOS_DOTACAO", {{"CONTRATO", c.codigo}, {"FICHA", 1}});
        for (const auto& [nr, lote] : c.items)
            item(c.codigo, nr, lote, "1", "5", "5.00");
        expected << c.logged;
    }

    run();
    QStringList logged;
    for (const auto& r : ctx->errorLog.rows())
        logged << r.seq + u' ' + r.tipo + u' ' + r.id;
    EXPECT_EQ(logged, expected);
    // Each key once, from the first lot as stored ("001" before "01" and "1").
    EXPECT_EQ(lines("LOTE_CON.txt").mid(1), QStringList({"1|2024|PRE|C1|2024|C|1|5,00", "1|2024|PRE|C2|2024|C|1|5,00",
                                                         "1|2024|PRE|C3|2024|C|1|10,00",
                                                         "1|2024|PRE|C4|2024|C|1|10,00"}));
    EXPECT_TRUE(lines("LOTE_CON.txt").value(0).endsWith(u"|5"));
    EXPECT_EQ(lines("ITEM_CON.txt").mid(1).filter(QStringLiteral("|C2|")),
              QStringList({"1|2024|PRE|C2|2024|C|1|3|1,00|5,00|5,00||"}));
    EXPECT_EQ(unsent().contracts, QStringList({"C1", "C2", "C3"}));
}
