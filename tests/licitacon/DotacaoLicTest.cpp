// DOTACAO_LIC.txt: the three selections (by item, global by lot, global
// without lots with the contract-in-force rule), the resource code chosen by
// the SIAPC parameter, the nature's six digits and the checks.
#include <gtest/gtest.h>

#include "licitacon/fixture/LicitaconFixture.h"
#include "licitacon/writers/DOTACAO_LIC.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::Columns;
using volda::licitacon::test::LicitaconRun;

namespace {

const char* const kPorItem = "MENOR PRECO POR ITEM";
const char* const kGlobal = "MENOR PRECO GLOBAL";

class DotacaoLic : public LicitaconRun {
public:
    // A documented procurement opened in February 2024, held on 10/02, with
    // its latest stage 2 (stage 1 left behind).
    void procurement(int numlic, const char* discr7, const Columns& cadlic = {})
    {
        Columns c = {{"DISCR7", discr7}, {"DTREAL", QDateTime(QDate(2024, 2, 10), QTime(0, 0))}, {"COMP", "2"}};
        c.insert(c.end(), cadlic.begin(), cadlic.end());
        addProcurement(numlic, c);
        addEvent(numlic);
        if (!productAdded)
            insert("CADEST", {{"CADPRO", "P1"}});
        productAdded = true;
        insert("CADLIC_SESSAO", {{"NUMLIC", numlic}, {"SESSAO", 1}});
        insert("CADLIC_SESSAO", {{"NUMLIC", numlic}, {"SESSAO", 2}});
    }
    // An item with its budget record (`ficha`) and lot.
    void item(int numlic, int item, int ficha, const db::Value& lote = {}, const char* elemento = "30")
    {
        insert("CADPROLIC", {{"NUMLIC", numlic}, {"ITEM", item}, {"CADPRO", "P1"}, {"FICHA", ficha},
                             {"ELEMENTO", elemento}, {"LOTELIC", lote}});
    }
    // A status row: per item (item > 0), per lot (item -1, lot given) or
    // global (item -1, no lot).
    void status(int numlic, int itemp, const db::Value& item, const db::Value& lote = {}, int sessao = 2)
    {
        insert("CADPRO_STATUS", {{"NUMLIC", numlic}, {"SESSAO", sessao}, {"ITEMP", itemp}, {"ITEM", item},
                                 {"LOTELIC", lote}});
    }
    // A budget record: project 2001, source 0001, bond group "001" code 20,
    // nature 3.3.90; `extra` overrides.
    void ficha(int ficha, const Columns& extra = {})
    {
        Columns c = {{"FICHA", ficha},        {"EMPRESA", 1},       {"PROJATIV", "2001"}, {"FONCODIGO", "0001"},
                     {"VINGRUPO", "001"},     {"VINCODIGO", "20"},  {"CATEGORIA", "3"},   {"GRUPO", "3"},
                     {"MODALIDADE", "90"}};
        for (const auto& [n, v] : extra)
            for (auto& b : c)
                if (b.first == n)
                    b.second = v;
        insert("DESDIS", c);
    }
    bool productAdded = false;
};

} // namespace

TEST(DotacaoLicNature, DigitsCutToSix)
{
    EXPECT_EQ(DOTACAO_LIC::natureza("33903"), "33903");
    EXPECT_EQ(DOTACAO_LIC::natureza("3.3.90.30"), "339030");
    EXPECT_EQ(DOTACAO_LIC::natureza("33903001"), "339030");
    EXPECT_EQ(DOTACAO_LIC::natureza(""), "");
}

TEST_F(DotacaoLic, SelectionsAndContractInForce)
{
    ficha(1);
    ficha(2);                                            // same codes as 1
    ficha(3, {{"PROJATIV", "2003"}});
    ficha(4, {{"PROJATIV", "2004"}});
    ficha(5, {{"CATEGORIA", db::Value()}});              // no category: never selected

    // By item: items with a status row of the latest stage only.
    procurement(1, kPorItem);
    item(1, 1, 1);
    item(1, 2, 2, {}, "3.0");                            // same six digits as item 1: one record
    item(1, 3, 3, {}, "3001");                           // nature cut to 339030
    item(1, 4, 4);                                       // status of stage 1 only
    item(1, 5, 5);
    status(1, 1, 1);
    status(1, 2, 2);
    status(1, 3, 3);
    status(1, 4, 4, {}, 1);
    status(1, 5, 5);

    // Global by lot: the lots with a lot status row.
    procurement(2, kGlobal);
    item(2, 1, 3, "1");
    item(2, 2, 4, "2");
    status(2, 1, -1, "1");

    // Global without lots: open, contracted with a contract in force in
    // its various ways, or opened in the period end's month.
    struct Global {
        int numlic;
        const char* comp;
        QDate datae;
        QDate vigenf;        // invalid: no contract
        QDate aditivo, apostila;
        bool nullVigencia;
    };
    const Global globals[] = {
        {3, "2", QDate(2024, 2, 1), {}, {}, {}, false},                                  // open: in
        {4, "3", QDate(2024, 2, 1), QDate(2025, 1, 31), {}, {}, false},                  // in force: in
        {5, "3", QDate(2024, 2, 1), QDate(2024, 6, 30), QDate(2025, 3, 1), {}, false},  // amended: in
        {6, "3", QDate(2024, 2, 1), QDate(2024, 6, 30), {}, QDate(2024, 12, 31), false},  // apostille: in
        {7, "3", QDate(2024, 2, 1), QDate(2024, 6, 30), QDate(2024, 12, 30), {}, false},   // ended: out
        {8, "3", QDate(2024, 2, 1), {}, {}, {}, false},                                    // no contract: out
        {9, "3", QDate(2024, 2, 1), {}, {}, {}, true},                                     // open-ended: in
        {10, "3", QDate(2024, 12, 5), {}, {}, {}, false},                                  // end's month: in
    };
    for (const auto& g : globals) {
        procurement(g.numlic, kGlobal, {{"COMP", g.comp}, {"DATAE", QDateTime(g.datae, QTime(0, 0))}});
        item(g.numlic, 1, 1);
        status(g.numlic, 1, db::Value());
        if (!g.vigenf.isValid() && !g.nullVigencia)
            continue;
        const QString codigo = QStringLiteral("C%1").arg(g.numlic);
        addContract(codigo, g.numlic, {{"VIGENF", g.nullVigencia ? db::Value() : db::Value(g.vigenf)}});
        if (g.aditivo.isValid())
            insert("CONTRATOSADITAMENTO", {{"CONTRATO", codigo}, {"TERMO", "1"}, {"DATAENCERRAMENTO", g.aditivo}});
        if (g.apostila.isValid())
            insert("CONTRATOSAPOSTILAMENTO", {{"CONTRATO", codigo}, {"TERMO", "1"}, {"DATAENCERRAMENTO", g.apostila}});
    }
    // An item status row of a global procurement: no branch takes it.
    procurement(12, kGlobal);
    item(12, 1, 1);
    status(12, 1, 1);
    // Held after the period end, another entity, sent, first year floor.
    procurement(13, kPorItem, {{"DTREAL", QDateTime(QDate(2025, 1, 2), QTime(0, 0))}});
    item(13, 1, 1);
    status(13, 1, 1);
    procurement(14, kPorItem, {{"EMPRESA", 2}});
    item(14, 1, 1);
    status(14, 1, 1);
    procurement(15, kPorItem, {{"ANOMOD", "2023"}, {"DATAE", QDateTime(QDate(2023, 5, 2), QTime(0, 0))}});
    item(15, 1, 1);
    status(15, 1, 1);
    request.settings.licAno = 2024;

    ASSERT_TRUE(prepare());
    run();
    // Ordered by nature, year, number (numbers compare as text).
    QStringList expected = {"1|2024|PRE|2001|120|339030", "1|2024|PRE|2003|120|339030",
                            "10|2024|PRE|2001|120|339030", "2|2024|PRE|2003|120|339030",
                            "3|2024|PRE|2001|120|339030",
                            "4|2024|PRE|2001|120|339030",  "5|2024|PRE|2001|120|339030",
                            "6|2024|PRE|2001|120|339030",  "9|2024|PRE|2001|120|339030"};
    QStringList got = records("DOTACAO_LIC.txt");
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected) << got.join(u'\n').toStdString();
    EXPECT_TRUE(ctx->errorLog.rows().empty());
}

TEST_F(DotacaoLic, ResourceByParameterAndChecks)
{
    ficha(1);
    ficha(2, {{"PROJATIV", db::Value()}, {"FONCODIGO", db::Value()}});   // LDT04 first, LDT05 not logged
    ficha(3, {{"FONCODIGO", "  "}});                                     // LDT05
    ficha(4, {{"GRUPO", db::Value()}});                                  // LDT06: no nature
    for (int n = 1; n <= 4; ++n) {
        procurement(n, kPorItem);
        item(n, 1, n);
        status(n, 1, 1);
    }

    ASSERT_TRUE(prepare());
    run();
    QStringList got = records("DOTACAO_LIC.txt");
    got.sort();
    EXPECT_EQ(got, QStringList({"1|2024|PRE|2001|120|339030", "2|2024|PRE||120|339030", "3|2024|PRE|2001|120|339030",
                                "4|2024|PRE|2001|120|"}))
        << got.join(u'\n').toStdString();
    QStringList logged;
    for (const auto& r : ctx->errorLog.rows())
        logged << r.seq + u' ' + r.tipo + u' ' + r.id + u' ' + r.erro;
    logged.sort();
    EXPECT_EQ(logged, QStringList({"LDT04 DOTACAO_LIC LICITAÇÃO: 000002/24 Projeto Atividade não informado.",
                                   "LDT05 DOTACAO_LIC LICITAÇÃO: 000003/24 Recurso Orçamentário não informado.",
                                   "LDT06 DOTACAO_LIC LICITAÇÃO: 000004/24 Natureza da Despesa não informado."}))
        << logged.join(u'\n').toStdString();
    EXPECT_EQ(heldBy("DOTACAO_LIC.txt").procurements, (std::vector<qint64>{2, 3, 4}));
    ASSERT_FALSE(view.rows.empty());

    // The general row's SIAPC "F" reports the source code instead (in
    // place of the bare row the run made for its lock).
    db().exec("delete from VOLDA_PARAM");
    insert("VOLDA_PARAM", {{"TIPO", "C"}, {"SIAPC", "F"}});
    ctx = std::make_unique<RunContext>(db().connection(), dialogs, view);
    ASSERT_TRUE(prepare());
    run();
    got = records("DOTACAO_LIC.txt");
    got.sort();
    EXPECT_EQ(got, QStringList({"1|2024|PRE|2001|0001|339030", "2|2024|PRE|||339030", "3|2024|PRE|2001|  |339030",
                                "4|2024|PRE|2001|0001|"}))
        << got.join(u'\n').toStdString();
}
