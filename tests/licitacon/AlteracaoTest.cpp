// ALTERACAO.txt: which published amendments and apostilles are exported in
// each branch, the kind of change with its term, values and percentages,
// the contract's value at the period end and the records that cannot have
// a term or a percentage.
#include <map>

#include <gtest/gtest.h>

#include "licitacon/fixture/LicitaconFixture.h"
#include "licitacon/writers/ALTERACAO.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::Columns;
using volda::licitacon::test::LicitaconRun;

namespace {

constexpr auto money = &LicitaconRun::decimal;

// A documented contract of procurement `numlic`.
void contract(const QString& codigo, int numlic, const Columns& columns = {})
{
    Columns c = {{"VALCON", money("1000.00")}, {"INSTRUMENTO", "C"}, {"PROCLIC", "000123/24"}};
    c.insert(c.end(), columns.begin(), columns.end());
    LicitaconRun::addContract(codigo, numlic, c);
    LicitaconRun::addContractEvent(codigo);
}

enum class Table { Aditamento, Apostila };

// A change of a contract; published by an event of type `evento` (none when
// null) whose TERMO and DTLAN name it. Returns the event's sequence.
int change(Table table, const QString& contrato, const QString& termo, const db::Value& kind, const char* valor,
           const QDate& dtlan, const Columns& more = {}, const char* evento = nullptr)
{
    const bool aditamento = table == Table::Aditamento;
    Columns c = {{"CONTRATO", contrato}, {"TERMO", termo}, {"DTLAN", dtlan},
                 {aditamento ? "TIPO_TCE" : "TIPO_APOSTILA", kind},
                 {"VALOR", valor ? money(valor) : db::Value()}};
    c.insert(c.end(), more.begin(), more.end());
    LicitaconRun::insert(aditamento ? "CONTRATOSADITAMENTO" : "CONTRATOSAPOSTILAMENTO", c);
    const char* tipo = evento ? evento : (aditamento ? "TAD" : "APO");
    // Published on the change's own date.
    return LicitaconRun::addContractEvent(contrato, {{"TIPO_EVENTO", tipo}, {"TIPO_DOCUMENTO", tipo},
                                                     {"TERMO", termo}, {"DTLAN", dtlan}, {"DT_EVENTO", dtlan}});
}

// A record: the first six fields, the event's sequence, then items 8 on;
// the missing items up to 21 (layout 1.4A) are empty.
QString rec(const char* head, int sq, QStringList rest, int fields = 21)
{
    QStringList f = QString::fromUtf8(head).split(u'|');
    f << QString::number(sq) << rest;
    while (f.size() < fields)
        f << QString();
    return f.join(u'|');
}

} // namespace

TEST(Alteracao, KindOfChangeAndPercentage)
{
    const char* const kinds[][2] = {
        {"1", "ACA"},  {"2", "ACC"},  {"3", "ADO"},  {"4", "AGF"},  {"5", "ANR"},  {"6", "AVI"},  {"7", "MFP"},
        {"8", "MMF"},  {"9", "MPE"},  {"10", "MRE"}, {"11", "PPC"}, {"12", "REF"}, {"13", "REN"}, {"14", "RJP"},
        {"15", "RVP"}, {"16", "RVS"}, {"17", "SGE"}, {"18", "REP"}, {"99", "OUT"}, {"19", "OUT"}, {"", "OUT"},
        {"01", "OUT"}, {" 13", "REN"},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(ALTERACAO::tipoOperacao(QString::fromLatin1(k[0])), QLatin1String(k[1])) << k[0];

    const struct {
        const char *part, *whole, *percent;
    } cases[] = {
        {"100", "1000", "10.00"}, {"0", "1000", "0.00"},   {"50", "0", "0.00"},
        {"1", "3", "33.33"},      {"2", "3", "66.67"},     {"0.01", "0.02", "50.00"},
        {"1000", "800", "125.00"}, {"1", "0.08", "1250.00"},
        // Any stored amount, the largest NUMERIC(18,2) included.
        {"920000000000000.00", "1000.00", "92000000000000.00"},
        {"92233720368547758.07", "92233720368547758.07", "100.00"},
        {"-92233720368547758.07", "92233720368547758.07", "-100.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ALTERACAO::PERCENTUAL(*Decimal::parse(QString::fromLatin1(c.part)),
                                        *Decimal::parse(QString::fromLatin1(c.whole)))
                      .toString(),
                  QLatin1String(c.percent))
            << c.part << " / " << c.whole;
}

TEST_F(LicitaconRun, AlteracaoValuesTermsAndPercentages)
{
    addProcurement(1);
    contract("C1", 1);
    const QDate d(2024, 5, 1);
    const int aca = change(Table::Aditamento, "C1", "1/2024", "1", "1000.00", d);
    const int rvp = change(Table::Aditamento, "C1", "2/2024", "15", "-200.00", d.addDays(1));
    // Value updates: 1000 -> 1100 (+10%), then 1100 -> 990 (-10%).
    const int up = change(Table::Aditamento, "C1", "3/2024", "13", "1100.00", d.addDays(2),
                          {{"DATAABERTURA", QDate(2024, 5, 1)}, {"DATAENCERRAMENTO", QDate(2024, 6, 30)}});
    const int down = change(Table::Aditamento, "C1", "4/2024", "13", "990.00", d.addDays(3),
                            {{"DATAABERTURA", QDate(2024, 12, 31)}, {"DATAENCERRAMENTO", QDate(2024, 12, 1)}});
    const int out = change(Table::Aditamento, "C1", "5/2024", "99", "0.00", d.addDays(4),
                           {{"TIPOHIST", "ALTERAÇÃO DO\r\nENDEREÇO "}});
    const int other = change(Table::Aditamento, "C1", "6/2024", "77", nullptr, d.addDays(5));
    const int ref = change(Table::Aditamento, "C1", "7/2024", "12", "50.00", d.addDays(6),
                           {{"TIPOHIST", "REEQUILÍBRIO"}});
    // A rebalance against the value at the period end: the last update
    // (990) and the changes of the same day or later, kinds 13 and 14
    // aside: 990 + 0 (OUT) + 50 (REF) = 1040; 52 is 5%.
    const int rjp = change(Table::Aditamento, "C1", "8/2024", "14", "52.00", d.addDays(7));
    const int rep = change(Table::Aditamento, "C1", "9/2024", "18", "-10.40", d.addDays(8));
    // Apostilles: a term change counted from its date; a kind 18 is not
    // exported.
    const int ppc = change(Table::Apostila, "C1", "1/2024", "11", "0.00", QDate(2024, 7, 1),
                           {{"DATAENCERRAMENTO", QDate(2024, 9, 29)}, {"DESCRICAO", "PRORROGAÇÃO"}});
    change(Table::Apostila, "C1", "2/2024", "18", "10.00", QDate(2024, 7, 2));
    // Published after the period: left out, as in the contract events
    // file; published in the period, a change of a later date counts.
    change(Table::Aditamento, "C1", "10/2024", "6", "5.00", QDate(2025, 2, 1));
    const int early = LicitaconRun::addContractEvent(
        "C1", {{"TIPO_EVENTO", "TAD"}, {"TIPO_DOCUMENTO", "TAD"}, {"TERMO", "11/2024"}, {"DTLAN", QDate(2025, 1, 5)},
               {"DT_EVENTO", QDate(2024, 12, 31)}});
    insert("CONTRATOSADITAMENTO", {{"CONTRATO", "C1"}, {"TERMO", "11/2024"}, {"DTLAN", QDate(2025, 1, 5)},
                                   {"TIPO_TCE", "6"}, {"VALOR", money("6.00")}});

    ASSERT_TRUE(prepare());
    run();
    const char* h = "1|2024|PRE|C1|2024|C";
    QStringList expected = {
        rec(h, ppc, {"PPC", "", "90"}),
        rec(h, aca, {"ACA", "", "", "1000,00"}),
        rec(h, rvp, {"RVP", "", "", "", "200,00"}),
        rec(h, up, {"REN", "", "60", "1100,00", "", "10,00", ""}),
        rec(h, down, {"REN", "", "30", "990,00", "", "", "10,00"}),
        rec(h, out, {"OUT", "ALTERAÇÃO DO ENDEREÇO "}),
        rec(h, other, {"OUT", ""}),
        rec(h, ref, {"REF", "", "", "50,00", "", "", "", "", "", "REEQUILÍBRIO"}),
        rec(h, rjp, {"RJP", "", "", "52,00", "", "5,00", "", "", "", ""}),
        rec(h, rep, {"REP", "", "", "", "10,40", "", "1,00", "", "", ""}),
        rec(h, early, {"AVI", "", "", "6,00"}),
    };
    QStringList l = lines("ALTERACAO.txt");
    ASSERT_FALSE(l.isEmpty());
    EXPECT_TRUE(l.takeFirst().endsWith(u"|12"));
    // Without documents the order is by event type (APO before TAD), then
    // by sequence.
    EXPECT_EQ(l.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    for (const auto& r : ctx->errorLog.rows())   // the other contract files check their own data
        EXPECT_NE(r.tipo, u"ALTERACAO") << r.seq.toStdString();
    EXPECT_EQ(view.rows.at(21).state, exportrun::FileStatus::Written);
}

TEST_F(LicitaconRun, AlteracaoBranchesAndPublishingEvents)
{
    addProcurement(1);
    contract("C1", 1);
    const QDate d(2024, 6, 3);
    const int tad = change(Table::Aditamento, "C1", "1/2024", "1", "10.00", d);
    // Amendments published as an apostille count too; a change published
    // by another kind of event, or not at all, does not.
    const int apoAmendment = change(Table::Aditamento, "C1", "2/2024", "2", "11.00", d, {}, "APO");
    change(Table::Aditamento, "C1", "3/2024", "1", "12.00", d, {}, "PUB");
    insert("CONTRATOSADITAMENTO", {{"CONTRATO", "C1"}, {"TERMO", "4/2024"}, {"DTLAN", d}, {"TIPO_TCE", "1"}});
    // (An event names its change by contract, term and date, whichever the
    // table: the apostilles here have terms of their own.)
    const int apostila = change(Table::Apostila, "C1", "A1/2024", "6", "13.00", d);
    change(Table::Apostila, "C1", "A2/2024", "6", "14.00", d, {}, "REF");
    // The module branch: procurement numbers from the contract's PROCLIC;
    // its apostilles, like the others, under their own events.
    insert("CADLICITACAO", {{"NLICITACAO", 1002}, {"NUMLIC", 2}, {"EMPRESA", 1}, {"TIPOOBJETO_TCE", "PRD-MPR-OCS"}});
    contract("M1", 2, {{"PROCLIC", "000123/23"}, {"INSTRUMENTO", db::Value()}});
    const int moduleTad = change(Table::Aditamento, "M1", "1/2024", "1", "20.00", d);
    const int moduleApo = change(Table::Apostila, "M1", "A1/2024", "6", "21.00", d);
    change(Table::Apostila, "M1", "A2/2024", "6", "22.00", d, {}, "REF");     // another event: left out
    change(Table::Apostila, "M1", "A3/2024", "18", "23.00", d);     // kind 18: left out
    // Contracts outside the selection: sent, of another entity (the
    // module branch filters on CADLICITACAO's entity).
    contract("C2", 1, {{"ENVIOU_TCE", "S"}});
    change(Table::Aditamento, "C2", "1/2024", "1", "30.00", d);
    insert("CADLICITACAO", {{"NLICITACAO", 1003}, {"NUMLIC", 3}, {"EMPRESA", 2}});
    contract("M2", 3);
    change(Table::Aditamento, "M2", "1/2024", "1", "31.00", d);
    request.settings.campoNrContrato = QStringLiteral("SUBSTRING(a.CODIGO FROM 1 FOR 4)");

    ASSERT_TRUE(prepare());
    run();
    QStringList l = lines("ALTERACAO.txt");
    ASSERT_FALSE(l.isEmpty());
    EXPECT_TRUE(l.takeFirst().endsWith(u"|6"));
    const QStringList expected = {
        // By procurement year, number, contract, event type.
        rec("123|2023|PRD|M1|2024| ", moduleApo, {"AVI", "", "", "21,00"}),
        rec("123|2023|PRD|M1|2024| ", moduleTad, {"ACA", "", "", "20,00"}),
        rec("1|2024|PRE|C1|2024|C", apoAmendment, {"ACC"}),
        rec("1|2024|PRE|C1|2024|C", apostila, {"AVI", "", "", "13,00"}),
        rec("1|2024|PRE|C1|2024|C", tad, {"ACA", "", "", "10,00"}),
    };
    EXPECT_EQ(l.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_TRUE(heldBy("ALTERACAO.txt").contracts.isEmpty());
}

TEST_F(LicitaconRun, AlteracaoWithoutContractValueOrDatesIsLoggedNotStopped)
{
    const QDate d(2024, 6, 3);
    // No contract value: the update has no value to compare with; no
    // closing date: the term cannot be counted.
    addProcurement(1);
    contract("C1", 1, {{"VALCON", db::Value()}});
    const int up = change(Table::Aditamento, "C1", "1/2024", "13", "1100.00", d,
                          {{"DATAABERTURA", QDate(2024, 6, 3)}, {"DATAENCERRAMENTO", QDate(2024, 7, 3)}});
    const int ppc = change(Table::Apostila, "C1", "1/2024", "11", "0.00", d.addDays(2));
    // A procurement number that is not a number.
    addProcurement(2, {{"NUMPRO", "2A"}});
    contract("C2", 2);
    const int aca = change(Table::Aditamento, "C2", "1/2024", "1", "5.00", d);
    // A rebalance of a contract without value nor value update.
    addProcurement(3);
    contract("C3", 3, {{"VALCON", db::Value()}});
    const int rjp = change(Table::Aditamento, "C3", "1/2024", "14", "50.00", d);

    ASSERT_TRUE(prepare());
    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    QStringList l = lines("ALTERACAO.txt");
    ASSERT_EQ(l.size(), 5);
    const QStringList expected = {
        rec("1|2024|PRE|C1|2024|C", ppc, {"PPC", "", ""}),
        rec("1|2024|PRE|C1|2024|C", up, {"REN", "", "30", "1100,00"}),
        rec("|2024|PRE|C2|2024|C", aca, {"ACA", "", "", "5,00"}),
        rec("3|2024|PRE|C3|2024|C", rjp, {"RJP", "", "", "50,00"}),
    };
    EXPECT_EQ(l.mid(1).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    QStringList logged;
    for (const auto& r : ctx->errorLog.rows())
        if (r.tipo == u"ALTERACAO")
            logged << r.seq + u' ' + r.id;
    const QStringList expectedLog = {
        QStringLiteral("ALT10 CONTRATO: C1/2024, EVENTO: %1, TERMO: 1/2024").arg(ppc),
        QStringLiteral("ALT13 CONTRATO: C1/2024, EVENTO: %1, TERMO: 1/2024").arg(up),
        QStringLiteral("NR_LIC CONTRATO: C2/2024, LICITAÇÃO: 2A"),
        QStringLiteral("ALT13 CONTRATO: C3/2024, EVENTO: %1, TERMO: 1/2024").arg(rjp),
    };
    EXPECT_EQ(logged.join(u'\n').toStdString(), expectedLog.join(u'\n').toStdString());
    EXPECT_EQ(view.rows.at(21).state, exportrun::FileStatus::Incorrect);
    // A change logged is a contract not sent whole.
    EXPECT_EQ(heldBy("ALTERACAO.txt").contracts, QStringList({"C1", "C2", "C3"}));
}

TEST_F(LicitaconRun, AlteracaoLayout13EndsWithTheDescription)
{
    addProcurement(1, {{"ANOMOD", "2017"}, {"DATAE", QDateTime(QDate(2017, 2, 1), QTime(0, 0))}});
    contract("C1", 1, {{"DTASSI", QDate(2017, 4, 1)}});
    const int ref = change(Table::Aditamento, "C1", "1/2017", "12", "5.00", QDate(2017, 6, 1),
                           {{"TIPOHIST", "REAJUSTE"}});
    request.endDateText = QStringLiteral("30/11/2017");
    ASSERT_TRUE(prepare());
    run();
    EXPECT_EQ(lines("ALTERACAO.txt").value(1),
              rec("1|2017|PRE|C1|2024|C", ref, {"REF", "", "", "5,00", "", "", "", "", "", "REAJUSTE"}, 17));
}

TEST_F(LicitaconRun, ValorContratoNaDataTakesTheLatestUpdateByDate)
{
    const QDate fim(2024, 12, 31);
    auto valcon = [](const char* codigo, const char* valor) {
        insert("CONTRATOS", {{"CODIGO", codigo}, {"VALCON", valor ? money(valor) : db::Value()}});
    };
    auto add = [](Table t, const char* contrato, const char* termo, const char* kind, const char* valor,
                  const QDate& dtlan) {
        insert(t == Table::Aditamento ? "CONTRATOSADITAMENTO" : "CONTRATOSAPOSTILAMENTO",
               {{"CONTRATO", contrato}, {"TERMO", termo}, {"DTLAN", dtlan},
                {t == Table::Aditamento ? "TIPO_TCE" : "TIPO_APOSTILA", kind ? db::Value(kind) : db::Value()},
                {"VALOR", valor ? money(valor) : db::Value()}});
    };
    valcon("V1", "1000.00");
    // Changes up to the period end, rebalances (14) aside.
    valcon("V2", "1000.00");
    add(Table::Aditamento, "V2", "1", "1", "100.00", QDate(2024, 5, 1));
    add(Table::Apostila, "V2", "1", "12", "50.00", QDate(2024, 6, 1));
    add(Table::Aditamento, "V2", "2", "14", "999.00", QDate(2024, 7, 1));
    add(Table::Aditamento, "V2", "3", "1", "7.00", QDate(2025, 1, 2));
    // The latest update by date (1200), not the largest (5000), plus what
    // changed from its day on.
    valcon("V3", "1000.00");
    add(Table::Aditamento, "V3", "1", "13", "5000.00", QDate(2024, 3, 1));
    add(Table::Aditamento, "V3", "2", "1", "100.00", QDate(2024, 5, 1));
    add(Table::Apostila, "V3", "1", "13", "1200.00", QDate(2024, 8, 1));
    add(Table::Apostila, "V3", "2", "2", "-30.00", QDate(2024, 8, 1));
    add(Table::Aditamento, "V3", "3", "3", "60.00", QDate(2024, 9, 1));
    add(Table::Apostila, "V3", "3", "13", "9000.00", QDate(2025, 1, 10));
    // Without a value of its own, unless an update gives one.
    valcon("V4", nullptr);
    valcon("V5", nullptr);
    add(Table::Aditamento, "V5", "1", "13", "800.00", QDate(2024, 4, 1));
    // A change without kind counts.
    valcon("V6", "100.00");
    add(Table::Apostila, "V6", "1", nullptr, "10.00", QDate(2024, 4, 1));
    // An update without value.
    valcon("V7", "100.00");
    add(Table::Aditamento, "V7", "1", "13", nullptr, QDate(2024, 4, 1));
    // A code with a quote is a value like any other.
    valcon("Q'1", "250.00");
    add(Table::Apostila, "Q'1", "1", "1", "5.00", QDate(2024, 4, 1));

    const struct {
        const char* codigo;
        std::optional<const char*> valor;
    } cases[] = {{"V1", "1000.00"}, {"V2", "1150.00"}, {"V3", "1230.00"}, {"V4", std::nullopt},
                 {"V5", "800.00"},  {"V6", "110.00"},  {"V7", std::nullopt}, {"NENHUM", std::nullopt},
                 {"Q'1", "255.00"}};
    db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
    for (const auto& c : cases) {
        const auto v = ALTERACAO::VALOR_CONTRATO_NA_DATA(tr, QString::fromLatin1(c.codigo), fim);
        EXPECT_EQ(v.has_value(), c.valor.has_value()) << c.codigo;
        if (v && c.valor)
            EXPECT_EQ(*v, *Decimal::parse(QString::fromLatin1(*c.valor))) << c.codigo;
    }
    // A database error is an error, not a value: here a key longer than
    // the column.
    EXPECT_THROW(ALTERACAO::VALOR_CONTRATO_NA_DATA(tr, QString(30, u'9'), fim), db::DbError);
}

// A percentage is written up to what its field holds and a change reaches
// (999,99% added, 100,00% reduced, never below zero); beyond, or too large
// to compute, it is an error of the contract naming the change: the record
// is written without it, so that the events file and this one name the same
// changes, and the contract is held back.
TEST_F(LicitaconRun, AlteracaoPercentageBeyondItsFieldIsAnError)
{
    const QDate d(2024, 6, 3);
    const struct {
        const char* codigo;
        const char* valcon;
        const char* kind;
        const char* valor;
        QStringList fields;   // items 8 on: kind, term, added, reduced, added %, reduced %
        const char* logged;   // percentage in the message; null: not logged
    } cases[] = {
        {"C1", "1000.00", "13", "10999.90", {"REN", "", "30", "10999,90", "", "999,99", ""}, nullptr},
        {"C2", "1000.00", "13", "11000.00", {"REN", "", "30", "11000,00", "", "", ""}, "1000,00%"},
        {"C3", "0.01", "13", "426000000.01", {"REN", "", "30", "426000000,01", "", "", ""}, "4260000000000,00%"},
        {"C4", "1000.00", "13", "920000000000000.00", {"REN", "", "30", "920000000000000,00", "", "", ""},
         "91999999999900,00%"},
        {"C5", "0.01", "13", "90000000000000000.00", {"REN", "", "30", "90000000000000000,00", "", "", ""},
         "grande demais para ser calculado"},
        {"C6", "1000.00", "14", "-1000.00", {"RJP", "", "", "", "1000,00", "", "100,00"}, nullptr},
        {"C7", "1000.00", "14", "-1500.00", {"RJP", "", "", "", "1500,00", "", ""}, "150,00%"},
        {"C8", "-200.00", "14", "10.00", {"RJP", "", "", "10,00", "", "", ""}, "-5,00%"},
    };
    addProcurement(1);
    QStringList expected, expectedLog, held;
    std::map<QString, QString> percentInMessage;
    for (const auto& c : cases) {
        const QString codigo = QString::fromLatin1(c.codigo);
        contract(codigo, 1, {{"VALCON", money(c.valcon)}});
        const int sq = change(Table::Aditamento, codigo, "1/2024", c.kind, c.valor, d,
                              {{"DATAABERTURA", d}, {"DATAENCERRAMENTO", d.addDays(30)}});
        expected << rec(qPrintable(QStringLiteral("1|2024|PRE|%1|2024|C").arg(codigo)), sq, c.fields);
        if (c.logged) {
            expectedLog << QStringLiteral("ALT14 CONTRATO: %1/2024, EVENTO: %2, TERMO: 1/2024").arg(codigo).arg(sq);
            held << codigo;
            percentInMessage[QStringLiteral("CONTRATO: %1/2024, EVENTO: %2, TERMO: 1/2024").arg(codigo).arg(sq)] =
                QString::fromLatin1(c.logged);
        }
    }

    ASSERT_TRUE(prepare());
    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    EXPECT_EQ(lines("ALTERACAO.txt").mid(1).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(logged("ALTERACAO"), expectedLog);
    for (const auto& r : ctx->errorLog.rows()) {
        if (r.tipo != u"ALTERACAO")
            continue;
        const QString contrato = r.id.section(u',', 0, 0).mid(10);   // "C3/2024"
        for (const QString& part : {QStringLiteral("contrato ") + contrato, QStringLiteral("termo 1/2024"),
                                    percentInMessage[r.id]})
            EXPECT_TRUE(r.erro.contains(part)) << r.erro.toStdString() << " <- " << part.toStdString();
    }
    // Every change the events file names has its record here.
    const QStringList eventos = lines("EVENTO_CON.txt");
    for (const QString& l : expected)
        EXPECT_EQ(eventos.filter(l.section(u'|', 0, 6) + u'|').size(), 1) << l.toStdString();
    EXPECT_EQ(heldBy("ALTERACAO.txt").contracts, held);
}

// An addition or a value update without its value is an error of the
// contract, the value fields empty (never 0,00); the whole one is not held.
TEST_F(LicitaconRun, AlteracaoWithoutItsValueIsAnError)
{
    const QDate d(2024, 6, 3);
    const struct {
        const char* codigo;
        const char* kind;
        const char* valor;
        bool held;
    } cases[] = {
        {"C1", "1", nullptr, true},       // addition
        {"C2", "13", nullptr, true},      // value update
        {"C3", "1", "5.00", false},       // whole
    };
    addProcurement(1);
    QStringList expected;
    for (const auto& c : cases) {
        contract(c.codigo, 1);
        const int sq = change(Table::Aditamento, c.codigo, "1/2024", c.kind, c.valor, d,
                              {{"DATAABERTURA", d}, {"DATAENCERRAMENTO", d.addDays(30)}});
        if (c.held)
            expected << QStringLiteral("ALT11 CONTRATO: %1/2024, EVENTO: %2, TERMO: 1/2024").arg(c.codigo).arg(sq);
    }

    ASSERT_TRUE(prepare());
    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    QStringList logged;
    for (const auto& r : ctx->errorLog.rows())
        if (r.tipo == u"ALTERACAO")
            logged << r.seq + u' ' + r.id;
    EXPECT_EQ(logged, expected);
    for (const QString& l : lines("ALTERACAO.txt").mid(1))
        EXPECT_FALSE(l.contains(QStringLiteral("|0,00"))) << l.toStdString();
    EXPECT_EQ(heldBy("ALTERACAO.txt").contracts, QStringList({"C1", "C2"}));
}
