/*
 * Checks the RS and SP court layouts of the personnel report for exercises 2019 to 2024 against
 * one small seeded database. The seed gives commitments and journal entries mostly distinct
 * amounts, so an expected total shows which of them a row took in. Helpers build a run state, ask
 * a layout for its rows, run the query of each computed row, put the results into month slots and
 * then apply the layout's sums. Tests compare single query values or whole computed reports with
 * hand-worked figures. The database is seeded once and shared by the fixture's tests, which read
 * it through read-only transactions, so they do not depend on each other's order.
 */
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/personnel/TDmMontaAnexoRgf1.h"
#include "reports/personnel/estados/CondicoesArquivo.h"
#include "reports/personnel/estados/LayoutsRsSp.h"
#include "reports/personnel/estados/PadroesCategoria.h"
#include "support/FixtureDatabase.h"

using namespace volda;
using namespace volda::reports::pessoal;
using volda::test::FixtureDatabase;

namespace {

// Builds the expected amount from text, so it is an exact decimal and not a rounded double. The
// text must be a valid number, because the parse result is unwrapped without a check.
Decimal dec(const char* t)
{
    return Decimal::parse(QString::fromLatin1(t)).value();
}

// A 2024 municipality: executive (1), chamber (2), pension fund (3); units
// with court codes 05 (pension), 01 and 07. Commitments of March are
// liquidated whole in March; three of May stay open.
void semeia(FixtureDatabase& db)
{
    // Several rows exist to be left out. The 99 of the second tax, the 9999 on account
    // 111110000000 and the 77 under link 604 each carry an amount that would stand out in a total
    // if a filter let it through. Changing an amount here means reworking the figures expected in
    // the tests below.
    const QStringList sql = {
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1)",
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CÂMARA', 2)",
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (3, 'FUNDO DE PREVIDÊNCIA', 8)",
        "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE) VALUES (1, '01', '01', '0101', 'RPPS', '05')",
        "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE) VALUES (1, '02', '01', '0201', 'SEC', '01')",
        "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE) VALUES (2, '01', '01', '0301', 'CAM', '01')",
        "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE) VALUES (3, '01', '01', '0401', 'FUN', '07')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, EXTRA) VALUES (1, 1, '0101', 'N')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, EXTRA) VALUES (2, 1, '0201', 'N')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, EXTRA) VALUES (3, 2, '0301', 'N')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, EXTRA, FONGRUPO) VALUES (4, 3, '0401', 'N', '05')",
        // Revenue: income tax withheld on pay, and another tax.
        "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (10, 1, '1113.03.1.1.01.00', 'N')",
        "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (11, 1, '1112.50.0.1.00.00', 'N')",
        "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (10, '2024-04-10', 123.45)",
        "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (11, '2024-04-10', 99)",
        // Chart and journal lines of the control accounts.
        "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('853240101000', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('853240203000', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('111110000000', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('863310000000', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('622130300000', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('622130400000', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('351320100000', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('631300000000', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('451120100000', 'A')",
        // Pension deduction of the fund in March.
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI) VALUES (3, '2024-03-20', 10, '451120100000', 0, 14)",
        "INSERT INTO CONPLA_TCE_MES (BALCO, MES, DEBIT, CREDI) VALUES ('853240101000', 4, 0, 300)",
        "INSERT INTO CONPLA_TCE_MES (BALCO, MES, DEBIT, CREDI) VALUES ('853240203000', 6, 10, 60)",
        "INSERT INTO CONPLA_TCE_MES (BALCO, MES, DEBIT, CREDI) VALUES ('111110000000', 4, 0, 9999)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI) VALUES (1, '2024-03-15', 10, '863310000000', 0, 700)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI, CDCATEC, VINGRUPO) VALUES "
        "(1, '2024-03-15', 10, '622130300000', 0, 400, '3.1.90.01.01', '500')",
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI, CDCATEC, VINGRUPO) VALUES "
        "(1, '2024-03-15', 10, '622130300000', 0, 77, '3.1.90.01.01', '604')",
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI, CDCATEC) VALUES "
        "(2, '2024-03-15', 10, '622130300000', 0, 66, '3.1.90.01.01')",
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI, CDCATEC, VINGRUPO) VALUES "
        "(3, '2024-03-15', 10, '622130400000', 0, 120, '3.1.90.03.01', '603')",
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI) VALUES (1, '2024-03-15', 10, '351320100000', 0, 11)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI, CDCATEC, VINGRUPO) VALUES "
        "(1, '2024-03-15', 10, '631300000000', 0, 90, '3.1.90.11.01', '500')",
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI, CDCATEC, VINGRUPO) VALUES "
        "(1, '2024-03-15', 10, '631300000000', 0, 13, '3.1.90.01.01', '604')",
    };
    for (const QString& s : sql)
        db.exec(s);
    // One commitment of March. The key pk also serves as its amount, so keys must stay unique and
    // the set of amounts easy to tell apart in a sum.
    struct Emp {
        int pk;
        int ficha;
        const char* catec;
        const char* sub;
        const char* vingrupo;
    };
    // Liquidated whole in March.
    const Emp marco[] = {
        {1000, 1, "3.1.90.11.01", nullptr, nullptr},  // pay
        {200, 1, "3.1.90.01.01", nullptr, nullptr},   // retirement, unit 05
        {30, 2, "3.1.90.01.01", nullptr, nullptr},    // retirement, unit 01
        {40, 1, "3.1.90.94.01", nullptr, nullptr},    // labour indemnities
        {500, 1, "3.1.90.05.00", "01", nullptr},      // other benefits, unit 05
        {70, 2, "3.1.90.05.00", "01", nullptr},       // other benefits, unit 01
        {8, 3, "3.1.90.11.01", nullptr, nullptr},     // chamber pay
        {9, 3, "3.1.90.05.00", "01", nullptr},        // chamber benefits
        {15, 3, "3.1.90.11.75", nullptr, nullptr},    // councillors' pay
        {25, 1, "3.3.90.91.34", nullptr, nullptr},    // outsourcing judgments
        {45, 1, "3.3.90.86.01", nullptr, "603"},      // pension compensation
        {35, 4, "3.1.90.11.01", nullptr, "313"},      // health agents
        {5, 4, "3.1.90.01.01", nullptr, "313"},       // a retirement of that link
    };
    // Supplies the quotes itself, or a bare NULL, which is why the markers %4 and %5 below stand
    // without quotes while %3 has them.
    auto texto = [](const char* t) { return t ? QStringLiteral("'%1'").arg(QLatin1String(t)) : QStringLiteral("NULL"); };
    for (const Emp& e : marco) {
        // QString::arg replaces every occurrence of the lowest marker, so the first call fills the
        // key, the number, the committed amount and the liquidated amount with pk. For pk 1000
        // that gives a commitment of 1000 with 1000 liquidated, and nothing is left unpaid. The
        // last call passes three strings at once, so text inserted for one marker is not searched
        // for another.
        db.exec(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, SUBEMPENHADO, CATEC, "
                               "SUBDESDOBRO, VINGRUPO) VALUES (%1, %1, %2, '2024-03-01', %1, %1, '%3', %4, %5)")
                    .arg(e.pk)
                    .arg(e.ficha)
                    .arg(QLatin1String(e.catec), texto(e.sub), texto(e.vingrupo)));
        // The single liquidation has the full amount and a date in March, so these commitments
        // count in the slot of month 03.
        db.exec(QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (%1, 1, '2024-03-10', %1)")
                    .arg(e.pk));
    }
    // Pay of a consortium's modality, liquidated in October.
    db.exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, SUBEMPENHADO, CATEC) VALUES "
            "(61, 61, 1, '2024-10-01', 61, 61, '3.1.71.11.01')");
    // This is the only liquidation in October and the only one of modality 71, so a 61 in month 10
    // shows that a pattern list reaches beyond modalities 90, 95 and 96.
    db.exec("INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (61, 1, '2024-10-05', 61)");
    // Open in May: pay of 600 (100 annulled, 250 liquidated in June), an
    // indemnity of 80 and a benefit of 60, neither liquidated.
    db.exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, ANULA, SUBEMPENHADO, CATEC, SUBDESDOBRO) VALUES "
            "(9001, 9001, 1, '2024-05-02', 600, 100, 0, '3.1.90.11.01', '00.00.00')");
    // Leaves 600 - 250 = 350 unpaid at year end. The 100 in ANULA does not enter the figures
    // expected for RS row 51, which are 600 in full and 350 after this liquidation.
    db.exec("INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (9001, 1, '2024-06-10', 250)");
    // The indemnity and the benefit below have no liquidation, so they show up only in unpaid
    // figures. They differ in nature, .94 and .08, which lets a test tell a long deduction list
    // from a short one.
    db.exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, ANULA, SUBEMPENHADO, CATEC, SUBDESDOBRO) VALUES "
            "(9002, 9002, 1, '2024-05-02', 80, 0, 0, '3.1.90.94.00', '00.00.00')");
    db.exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, ANULA, SUBEMPENHADO, CATEC, SUBDESDOBRO) VALUES "
            "(9003, 9003, 1, '2024-05-02', 60, 0, 0, '3.1.90.08.00', '00.00.00')");
}

using Linhas = std::function<void(const EstadoAnexoRgf1&, LinhasAnexo&)>;
using Consulta = std::function<ConsultaRgf1(const EstadoAnexoRgf1&, int, bool, const QString&, const QString&)>;

// One layout under test, as three functions called in the order linhas, consulta, somas: the first
// creates the rows, the second builds the query for a row code, and the third derives the total
// rows from the filled ones. The flag given to consulta selects the current exercise when true and
// the previous one when false; the two strings are the comparison and the month that bound the
// window.
struct Layout {
    const char* uf;
    int ano;
    Linhas linhas;
    Consulta consulta;
    Linhas somas;
};

// Pairs each exercise with the same three functions of its state, since these read the year from
// the run state. That gives twelve entries, six for each state.
std::vector<Layout> layouts()
{
    std::vector<Layout> l;
    for (int ano = 2019; ano <= 2024; ++ano)
        l.push_back({"RS", ano, estados::linhasRs, estados::consultaRs, estados::somasRs});
    for (int ano = 2019; ano <= 2024; ++ano)
        l.push_back({"SP", ano, estados::linhasSp, estados::consultaSp, estados::somasSp});
    return l;
}

// Holds the shared database and the steps that turn a layout into values. Seeding happens once for
// the suite, so a test that wrote to the database would change the figures seen by those after it.
class LayoutsRsSp : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<FixtureDatabase>();
        semeia(*s_db);
    }
    static void TearDownTestSuite() { s_db.reset(); }

    // Runs a query and returns its values by month label. A month that came back with a null value
    // is kept as an empty optional, while a month with no record has no entry. If a label came
    // back twice, the later record would win. The parameters are bound before the cursor opens.
    static std::map<QString, std::optional<Decimal>> executa(const ConsultaRgf1& q)
    {
        std::map<QString, std::optional<Decimal>> out;
        db::Transaction tr(s_db->connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q.sql);
        q.vincula(st);
        st.open();
        while (st.next()) {
            // Trimmed so that a padded column value still matches keys such as "03" and "RE".
            const QString mes = st.text(QStringLiteral("MES")).trimmed();
            if (st.value(QStringLiteral("VALORMES")).isNull())
                out[mes] = std::nullopt;
            else
                out[mes] = st.decimal(QStringLiteral("VALORMES"));
        }
        return out;
    }

    // A December run of the scope with the state layout flag.
    static EstadoAnexoRgf1 estado(const char* uf, int ano, const QString& escopo)
    {
        EstadoAnexoRgf1 e;
        e.anoExercicio = ano;
        e.uf = QLatin1String(uf);
        e.layoutStn = QStringLiteral("N");
        e.mes = QStringLiteral("12");
        e.mesesAnoAnterior = QStringLiteral("13");
        e.tipoEntidade = escopo;
        // Scope "UG" stands for entity 3, the pension fund, and its type 8 below agrees with the
        // TIPO seeded for that entity. The other scopes use their own letter as the entity. Scope
        // "C" gets no company filter here and keeps the default of the state.
        e.entidade = escopo == QStringLiteral("UG") ? QStringLiteral("3") : escopo;
        e.tipoUg = escopo == QStringLiteral("UG") ? QStringLiteral("8") : QString();
        if (escopo == QStringLiteral("E"))
            e.filtroEmpresa = kFiltroEmpresaExecutivo;
        else if (escopo == QStringLiteral("L"))
            e.filtroEmpresa = kFiltroEmpresaLegislativo;
        else if (escopo == QStringLiteral("UG"))
            e.filtroEmpresa = kFiltroEmpresaUnidade;
        e.filtroEmpresaBkp = e.filtroEmpresa;
        // Stays at 2024 whatever the exercise, because the seeded entries are dated 2024. The
        // exercise passed in picks the layout, so the layouts of all years are run on the same
        // data.
        e.anoRestos = 2024;
        e.filtroExtra = QStringLiteral("N");
        return e;
    }

    // Reads one month of one row without the sums, over a window up to December. Pass "RE" as the
    // month for the unpaid commitments.
    static std::optional<Decimal> valor(const Layout& l, const EstadoAnexoRgf1& e, int codigo, const QString& mes,
                                        bool anoAtual = true)
    {
        const auto r = executa(l.consulta(e, codigo, anoAtual, QStringLiteral("<="), QStringLiteral("12")));
        const auto it = r.find(mes);
        // A month without a record and a month with a null value both come back empty, so a test
        // that expects nullopt accepts either.
        return it == r.end() ? std::nullopt : it->second;
    }

    // Rows, each computed row's months and unpaid commitments of a
    // December window, then the sums.
    static LinhasAnexo calcula(const Layout& l, const EstadoAnexoRgf1& e)
    {
        LinhasAnexo linhas;
        l.linhas(e, linhas);
        // Only rows marked "SQL" have a query. The rest are left for the sums step, which has to
        // run last because it adds up the values stored here.
        for (auto& linha : linhas.linhas()) {
            if (linha.filtro != QStringLiteral("SQL"))
                continue;
            for (const auto& [mes, v] : executa(l.consulta(e, linha.codigo, true, QStringLiteral("<="), e.mes))) {
                // A null leaves the slot at its initial value, so tests that expect Decimal() also
                // cover months for which the query found nothing.
                if (!v)
                    continue;
                if (mes == QStringLiteral("RE"))
                    linha.rnproc = *v;
                else
                    linha.meses[static_cast<std::size_t>(mes.toInt() - 1)] = *v;
            }
        }
        l.somas(e, linhas);
        return linhas;
    }

    static inline std::unique_ptr<FixtureDatabase> s_db;
};

// The table is a function-local static, so the returned reference stays valid for the rest of the
// run. A pair that is not in the table throws, which fails the test that asked for it.
const Layout& layoutDe(const char* uf, int ano)
{
    static const std::vector<Layout> t = layouts();
    for (const Layout& l : t)
        if (QLatin1String(l.uf) == QLatin1String(uf) && l.ano == ano)
            return l;
    throw std::logic_error("sem layout");
}

// Braces expand as a cross product in which the leftmost group varies slowest, M7 yields seven
// patterns, and a plain pattern passes through unchanged. The order matters because the lists are
// compared whole. The pattern "-1" has no wildcard and equals no seeded category, so a list
// holding just that selects nothing.
TEST(PadroesCategoria, ExpandeChavesEModalidades)
{
    EXPECT_EQ(estados::expandePadroes({"3.1.{90,91}.{07,13}%"}),
              QStringList({"3.1.90.07%", "3.1.90.13%", "3.1.91.07%", "3.1.91.13%"}));
    EXPECT_EQ(estados::expandePadroes({"3.1.M7.11%"}).size(), 7);
    EXPECT_EQ(estados::expandePadroes({"3.3.90.92.34"}), QStringList({"3.3.90.92.34"}));
    EXPECT_EQ(estados::likes(QStringLiteral("B.CATEC"), {QStringLiteral("3.1%"), QStringLiteral("-1")}),
              QStringLiteral("(B.CATEC LIKE '3.1%') OR (B.CATEC LIKE '-1')"));
}

// The record a row reads: by exercise and variant, the run's scope and
// switches, the current or previous exercise and the reference month's
// window; the first that fits wins, "*" serves any row.
TEST(LayoutsRsSpDados, RegistroDaLinha)
{
    // One lookup and the record expected from it. A null forma means that no record may be found;
    // primeiro is then null too and must not be compared.
    struct Caso {
        const char* uf;
        int ano;
        const char* variante;
        int codigo;
        bool atual;
        int mes;
        const char* escopo;
        bool baseCamara;
        const char* forma; // null: no record
        const char* primeiro;
    };
    // Neighbouring cases differ in one input to pin down a boundary. For SP 2020 row 1, reference
    // month 9 gives the form split at August and month 8 still gives the plain one. For SP 2024
    // row 33, the base-camara switch under scope "C" and the scope "L" reach the same record. For
    // RS 2021 row 51, the current and previous exercises start with different patterns.
    const Caso casos[] = {
        {"SP", 2020, "N", 1, true, 9, "C", false, "divide-agosto", "3.1.M7.11%"},
        {"SP", 2020, "N", 1, true, 8, "C", false, "liquidacao", "3.1.{90,95,96}.11%"},
        {"SP", 2020, "N", 4, false, 12, "C", false, "liquidacao", "3.1.{90,95,96}.11.60"},
        {"SP", 2020, "N", 12, true, 12, "C", false, "divide-agosto", "-1"},
        {"SP", 2020, "N", 16, true, 5, "L", false, "uniao-pensoes", "-1"},
        {"SP", 2020, "outro", 1, true, 12, "C", false, "liquidacao", "3.1.M7.11%"},
        {"SP", 2024, "agentes", 33, true, 5, "C", true, "restos-liquidados", "3.1.90.{01,03,04,11,16,67,91,94,96}%"},
        {"SP", 2024, "agentes", 33, true, 5, "L", false, "restos-liquidados", "3.1.90.{01,03,04,11,16,67,91,94,96}%"},
        {"SP", 2024, "agentes", 32, false, 5, "C", false, "restos-liquidados", "3.1.M7.{04,07,11,13,16,67,91,92,94,96}%"},
        {"SP", 2024, "agentes", 40, true, 5, "C", false, "liquidacao", ""},
        {"SP", 2018, "", 1, true, 5, "C", false, nullptr, nullptr},
        {"RS", 2021, "", 51, true, 5, "C", false, "restos-pessoal", "3.1.90.01.00.00.00.00%"},
        {"RS", 2021, "", 51, false, 5, "C", false, "restos-pessoal", "3.1.90.03.00.00.00.00%"},
        {"RS", 2019, "", 51, true, 5, "C", false, "restos-empenhados", "3.1.90.03.00.00.00.00%"},
        {"RS", 2019, "", 3, true, 5, "C", false, "liquidacao-S", "B.CATEC"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(k.uf)
                         .arg(k.ano)
                         .arg(k.codigo)
                         .arg(k.atual)
                         .arg(k.mes)
                         .arg(QString::fromLatin1(k.escopo))
                         .toStdString());
        EstadoAnexoRgf1 e;
        e.uf = QString::fromLatin1(k.uf);
        e.anoExercicio = k.ano;
        e.tipoEntidade = QString::fromLatin1(k.escopo);
        // The switches are given by hand instead of being derived from a run, so this lookup needs
        // no database. The legislative switch follows the scope, and the month filter is off in
        // each case.
        const estados::ValoresCondicao v{{{QStringLiteral("legislativo"), e.tipoEntidade == QStringLiteral("L")},
                                          {QStringLiteral("base-camara"), k.baseCamara},
                                          {QStringLiteral("filtro-mes"), false}},
                                         {}};
        const auto r =
            estados::condicaoLinha(e, QString::fromLatin1(k.variante), k.codigo, k.atual, k.mes, v);
        // This has to be an assertion that stops the test, since the code after it reads the
        // record. When no record is expected and none is found, the loop moves on before the null
        // strings of the case are touched.
        ASSERT_EQ(r.has_value(), k.forma != nullptr);
        if (!r)
            continue;
        EXPECT_EQ(r->forma.toStdString(), k.forma);
        // Only the first pattern of the list is compared. value(0) yields an empty string for an
        // empty list, which is what the row 40 case expects.
        EXPECT_EQ(r->argumento(0).split(u' ').value(0).toStdString(), k.primeiro);
    }
}

// Every computed row of every layout, scope, year part and comparison runs.
TEST_F(LayoutsRsSp, TodasAsConsultasExecutam)
{
    // Checks only that each query is valid SQL with its parameters bound; the values are left to
    // the tests below. Both window directions around May are tried for each computed row.
    for (const Layout& l : layouts()) {
        for (const QString escopo : {QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("L"), QStringLiteral("UG")}) {
            EstadoAnexoRgf1 e = estado(l.uf, l.ano, escopo);
            // Sets a consortium period so that the RS rows that depend on it build their query for
            // a real period and not for an empty one.
            e.periodoConsorcioRs = QStringLiteral("2 - Maio a Agosto");
            LinhasAnexo linhas;
            l.linhas(e, linhas);
            // Without rows the loop below would have nothing to run and the test would pass for no
            // reason.
            ASSERT_FALSE(linhas.linhas().empty());
            for (const auto& linha : linhas.linhas()) {
                if (linha.filtro != QStringLiteral("SQL"))
                    continue;
                for (const bool atual : {true, false}) {
                    const QString c = atual ? QStringLiteral("<=") : QStringLiteral(">=");
                    SCOPED_TRACE(QStringLiteral("%1 %2 %3 linha %4 %5").arg(QLatin1String(l.uf)).arg(l.ano).arg(escopo)
                                     .arg(linha.codigo).arg(c).toStdString());
                    EXPECT_NO_THROW(executa(l.consulta(e, linha.codigo, atual, c, QStringLiteral("05"))));
                }
            }
        }
    }
}

// The same March figures must hold for the six exercises. Row 3 takes the retirements of 200 and 5
// and leaves out the 30 of unit 01. Row 5 keeps 500 out of 500 + 70 + 9.
TEST_F(LayoutsRsSp, RsSomaDespesaMenosDeducoes)
{
    for (int ano = 2019; ano <= 2024; ++ano) {
        SCOPED_TRACE(ano);
        const LinhasAnexo linhas = calcula(layoutDe("RS", ano), estado("RS", ano, QStringLiteral("C")));
        // March: every 3.1 liquidation.
        EXPECT_EQ(linhas.linha(1)->meses[2], dec("1912"));
        // Retirements of the pension unit only; benefits of active staff
        // less those of units of other court codes, the chamber apart;
        // labour indemnities.
        EXPECT_EQ(linhas.linha(3)->meses[2], dec("205"));
        EXPECT_EQ(linhas.linha(5)->meses[2], dec("500"));
        EXPECT_EQ(linhas.linha(22)->meses[2], dec("40"));
        EXPECT_EQ(linhas.linha(11)->meses[2], dec("15"));
        // Total of the deductions: 205 + 500 + 40 + 15 = 760.
        EXPECT_EQ(linhas.linha(2)->meses[2], dec("760"));
        // Expenditure less deductions: 1912 - 760 = 1152.
        EXPECT_EQ(linhas.linha(35)->meses[2], dec("1152"));
        // Index 3 is April. Only the income tax withheld on pay counts; the 99 of the other tax
        // stays out.
        EXPECT_EQ(linhas.linha(40)->meses[3], dec("123.45"));
        // Unpaid indemnity of May (from 2020 on the extra flag of the run).
        EXPECT_EQ(linhas.linha(22)->rnproc, ano == 2019 ? Decimal() : dec("80"));
        // The open benefit of 60 has nature .08, not the .05 of the benefits counted above, and
        // adds nothing to this row's unpaid column.
        EXPECT_EQ(linhas.linha(5)->rnproc, Decimal());
        // Consortium without a period: nothing.
        EXPECT_EQ(linhas.linha(52)->meses[3], Decimal());
    }
}

// Row 51 shows what is still unpaid of the three commitments opened in May. The tests differ in
// how much of each one counts and in which natures are deducted from the result.
TEST_F(LayoutsRsSp, RsRestosDePessoalPorAno)
{
    const EstadoAnexoRgf1 e2019 = estado("RS", 2019, QStringLiteral("C"));
    const EstadoAnexoRgf1 e2020 = estado("RS", 2020, QStringLiteral("C"));
    const EstadoAnexoRgf1 e2022 = estado("RS", 2022, QStringLiteral("C"));
    // 2019: open commitments in full (600 + 80 + 60), less the deducted
    // natures of the long list (80 + 60).
    EXPECT_EQ(valor(layoutDe("RS", 2019), e2019, 51, "05"), dec("600"));
    // From 2020 what the window has not liquidated: 600 - 250.
    EXPECT_EQ(valor(layoutDe("RS", 2020), e2020, 51, "05"), dec("350"));
    // 2022, current year: the short list leaves the benefit of 60 in;
    // previous exercise: the long list takes it off.
    EXPECT_EQ(valor(layoutDe("RS", 2022), e2022, 51, "05"), dec("410"));
    // The same data with the flag for the previous exercise: the benefit of 60 is deducted again,
    // so 410 - 60 = 350.
    EXPECT_EQ(valor(layoutDe("RS", 2022), e2022, 51, "05", false), dec("350"));
}

TEST_F(LayoutsRsSp, RsConsorcioPorPeriodo)
{
    const Layout& l = layoutDe("RS", 2024);
    struct Caso {
        const char* periodo;
        const char* mes;
        std::optional<Decimal> esperado;
    };
    // The months with data are April, with 300 credited, and June, with 60 credited less 10
    // debited, which gives 50. A period shows only the month that belongs to its part of the year,
    // so the second half has no April, and an empty period has no months at all.
    const Caso casos[] = {
        {"1 - Janeiro a Abril", "04", dec("300")},
        {"3 - Setembro a Dezembro", "06", dec("50")},
        {"2 - Julho a Dezembro", "06", dec("50")},
        {"2 - Julho a Dezembro", "04", std::nullopt},
        {"", "04", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.periodo);
        EstadoAnexoRgf1 e = estado("RS", 2024, QStringLiteral("C"));
        e.periodoConsorcioRs = QLatin1String(c.periodo);
        EXPECT_EQ(valor(l, e, 53, QLatin1String(c.mes)), c.esperado);
        // The unpaid column must be present with a zero, even when no period is chosen. An absent
        // or null value would come back as nullopt and fail here.
        EXPECT_EQ(valor(l, e, 53, QStringLiteral("RE")), Decimal());
    }
}

// Only the chamber's three commitments, 8, 9 and 15, may count. The benefit of 9 is part of the
// total, yet the deduction row for benefits stays at zero, so only the councillors' pay is taken
// off: 32 - 15 = 17.
TEST_F(LayoutsRsSp, RsEscopoLegislativo)
{
    const LinhasAnexo linhas = calcula(layoutDe("RS", 2024), estado("RS", 2024, QStringLiteral("L")));
    EXPECT_EQ(linhas.linha(1)->meses[2], dec("32"));  // 8 + 9 + 15
    EXPECT_EQ(linhas.linha(5)->meses[2], Decimal());
    EXPECT_EQ(linhas.linha(35)->meses[2], dec("17")); // less the councillors' 15
}

TEST_F(LayoutsRsSp, Sp2024Consolidado)
{
    const LinhasAnexo linhas = calcula(layoutDe("SP", 2024), estado("SP", 2024, QStringLiteral("C")));
    // Reads March of a row. linha() gives null for a code the layout lacks, so this may be used
    // only for rows that exist in the layout.
    const auto marco = [&](int codigo) { return linhas.linha(codigo)->meses[2]; };
    EXPECT_EQ(marco(1), dec("1043"));  // pay 1000 + chamber 8 + agents 35; councillors apart
    EXPECT_EQ(marco(4), dec("15"));
    // 400 of the executive under link 500 plus the fund's 120. The executive's 77 under link 604
    // and the chamber's 66 are left out.
    EXPECT_EQ(marco(6), dec("520"));   // control accounts, links 604/606 apart
    EXPECT_EQ(marco(27), dec("700"));
    EXPECT_EQ(marco(10), dec("25"));   // the current year's outsourcing judgments
    EXPECT_EQ(marco(30), dec("45"));
    EXPECT_EQ(marco(32), dec("90"));
    EXPECT_EQ(marco(33), dec("90"));
    EXPECT_EQ(marco(16), dec("131")); // fund's 120 + 11 of the court's accounts
    EXPECT_EQ(marco(29), dec("35"));
    EXPECT_EQ(marco(11), dec("40"));
    EXPECT_EQ(marco(15), dec("25"));
    // 1043 + 15 + 520 + 25 + 40 + 700 + 45 + 90; 25 + 131 + 35 + 90.
    EXPECT_EQ(marco(12), dec("2478"));
    // Total of the deductions, from rows 15, 16 and 29 and the 90 of the control accounts.
    EXPECT_EQ(marco(17), dec("281"));
    // Compares the net row with its two operands instead of a figure; here it is 2478 - 281 =
    // 2197.
    EXPECT_EQ(marco(18), marco(12) - marco(17));
    // The previous exercise's query leaves the current year's terms out.
    EXPECT_EQ(valor(layoutDe("SP", 2024), estado("SP", 2024, QStringLiteral("C")), 10, "03", false), std::nullopt);
}

// In the legislative scope only the chamber's entries remain: its pay of 8, the councillors' 15
// and its journal credit of 66. Rows 29 and 31 must not be created at all, while row 30 exists and
// stays at zero.
TEST_F(LayoutsRsSp, Sp2024Legislativo)
{
    EstadoAnexoRgf1 e = estado("SP", 2024, QStringLiteral("L"));
    LinhasAnexo linhas = calcula(layoutDe("SP", 2024), e);
    EXPECT_EQ(linhas.linha(29), nullptr);
    EXPECT_EQ(linhas.linha(31), nullptr);
    EXPECT_EQ(linhas.linha(1)->meses[2], dec("8"));
    EXPECT_EQ(linhas.linha(4)->meses[2], dec("15"));
    EXPECT_EQ(linhas.linha(6)->meses[2], dec("66"));
    EXPECT_EQ(linhas.linha(30)->meses[2], Decimal());
    // A database owned by the chamber reads the control accounts in their
    // legislative form even for the consolidated scope.
    e = estado("SP", 2024, QStringLiteral("C"));
    e.tipoEntidadeBanco = 2;
    // Adds the 13 under link 604 to the 90 under link 500. The same scope without the chamber's
    // database gives 90 for this row.
    EXPECT_EQ(valor(layoutDe("SP", 2024), e, 32, "03"), dec("103"));
}

// The builder's entry points reach the court layouts by flag and state.
TEST_F(LayoutsRsSp, EscolhidosPelosPontosDeEntradaDoMontador)
{
    EstadoAnexoRgf1 rs = estado("RS", 2022, QStringLiteral("C"));
    ASSERT_TRUE(TDmMontaAnexoRgf1::TemLayout(rs));
    LinhasAnexo linhas;
    TDmMontaAnexoRgf1::SetLinhasRelatorio(rs, linhas);
    ASSERT_NE(linhas.linha(53), nullptr);
    const auto r = executa(TDmMontaAnexoRgf1::GetFiltro(rs, 3, true, QStringLiteral("<="), QStringLiteral("12")));
    // The same 205 as row 3 in the RS test above. at() throws if March is absent, so a missing
    // month cannot pass as a default value.
    EXPECT_EQ(r.at(QStringLiteral("03")), dec("205"));
    EstadoAnexoRgf1 sp = estado("SP", 2020, QStringLiteral("C"));
    ASSERT_TRUE(TDmMontaAnexoRgf1::TemLayout(sp));
    LinhasAnexo linhasSp;
    TDmMontaAnexoRgf1::SetLinhasRelatorio(sp, linhasSp);
    EXPECT_NE(linhasSp.linha(13), nullptr);
    // No court layout before 2019: the run says so instead of computing;
    // an exercise after 2024 takes the 2024 layout.
    sp.anoExercicio = 2018;
    EXPECT_FALSE(TDmMontaAnexoRgf1::TemLayout(sp));
    EXPECT_TRUE(TDmMontaAnexoRgf1::MotivoSemLayout(sp).contains(QStringLiteral("SP")));
    sp.anoExercicio = 2027;
    EXPECT_TRUE(TDmMontaAnexoRgf1::TemLayout(sp));
    // The national flag keeps the national layout.
    rs.layoutStn = QStringLiteral("S");
    LinhasAnexo nacional;
    TDmMontaAnexoRgf1::SetLinhasRelatorio(rs, nacional);
    // Row 53 belongs to the RS court layout, so its absence shows that the flag outweighs the
    // state.
    EXPECT_EQ(nacional.linha(53), nullptr);
}

// In this layout row 6 takes every March retirement and benefit: 200 + 30 + 500 + 70 + 9 + 5 =
// 814. Row 12 then reaches 1912 as 1058 + 814 + the 40 of indemnities, and row 18 is 1912 - 800 =
// 1112.
TEST_F(LayoutsRsSp, Sp2019ListaODeduzPensoes)
{
    const Layout& l = layoutDe("SP", 2019);
    const EstadoAnexoRgf1 e = estado("SP", 2019, QStringLiteral("C"));
    const LinhasAnexo linhas = calcula(l, e);
    EXPECT_EQ(linhas.linha(1)->meses[2], dec("1058")); // modalities 90/95/96, councillors' .75 kept
    EXPECT_EQ(linhas.linha(1)->meses[9], Decimal());    // modality 71 is not in list O
    EXPECT_EQ(linhas.linha(6)->meses[2], dec("814"));
    EXPECT_EQ(linhas.linha(16)->meses[2], dec("800"));  // 814 less the fund's deduction of 14
    EXPECT_EQ(linhas.linha(12)->meses[2], dec("1912"));
    EXPECT_EQ(linhas.linha(17)->meses[2], dec("800"));
    EXPECT_EQ(linhas.linha(18)->meses[2], dec("1112"));
    // Previous exercise: the fund's own retirements only.
    EXPECT_EQ(valor(l, e, 16, "03", false), dec("-9"));
    EXPECT_EQ(linhas.linha(24), nullptr);
    EXPECT_NE(linhas.linha(23), nullptr);
}

// Row 1 changes its pattern list with the layout flag, the reference month and the exercise. Two
// amounts tell the lists apart: the councillors' 15, of nature .75, and the October 61, of
// modality 71.
TEST_F(LayoutsRsSp, Sp2020ListasPorPeriodoEBandeira)
{
    EstadoAnexoRgf1 n = estado("SP", 2020, QStringLiteral("C"));
    const Layout& l = layoutDe("SP", 2020);
    // Flag "N", December: January to August by list O75, the rest by N.
    auto r = executa(l.consulta(n, 1, true, QStringLiteral("<="), QStringLiteral("12")));
    // 1000 + 8 + 35. The councillors' 15 is left out by the list for January to August.
    EXPECT_EQ(r[QStringLiteral("03")], dec("1043"));
    EXPECT_EQ(r[QStringLiteral("10")], dec("61"));
    // May: list O75 only; previous exercise: O60.
    r = executa(l.consulta(n, 1, true, QStringLiteral("<="), QStringLiteral("05")));
    EXPECT_EQ(r[QStringLiteral("03")], dec("1043"));
    r = executa(l.consulta(n, 1, false, QStringLiteral(">="), QStringLiteral("01")));
    // 1043 + 15: the list for the previous exercise excludes .60 and not .75, so the councillors'
    // pay comes back.
    EXPECT_EQ(r[QStringLiteral("03")], dec("1058"));
    // The window from January on would include October, so its absence comes from the list, which
    // lacks modality 71. The map is a fresh one, so the earlier lookup of "10" has not added the
    // key.
    EXPECT_EQ(r.count(QStringLiteral("10")), 0u);
    LinhasAnexo comN;
    l.linhas(n, comN);
    EXPECT_NE(comN.linha(13), nullptr);
    // Any other flag: list N, no row 13; row 16 the pension union.
    EstadoAnexoRgf1 x = n;
    x.layoutStn = QStringLiteral("X");
    LinhasAnexo outra;
    l.linhas(x, outra);
    EXPECT_EQ(outra.linha(13), nullptr);
    EXPECT_EQ(outra.linha(14)->nivel2, 1);
    r = executa(l.consulta(x, 16, true, QStringLiteral("<="), QStringLiteral("12")));
    EXPECT_EQ(r[QStringLiteral("03")], dec("-9"));  // fund's 5 less 14
}

TEST_F(LayoutsRsSp, Sp2021a2023Inativos)
{
    for (int ano = 2021; ano <= 2023; ++ano) {
        SCOPED_TRACE(ano);
        const Layout& l = layoutDe("SP", ano);
        const EstadoAnexoRgf1 e = estado("SP", ano, QStringLiteral("C"));
        // Fund's entries of groups 603/605 (120) plus the other entities'
        // entries, chamber apart (400 + 77).
        EXPECT_EQ(valor(l, e, 6, "03"), dec("597"));
        // The fund's 120 plus the 11 on account 351320100000.
        EXPECT_EQ(valor(l, e, 16, "03"), dec("131"));
    }
    // 2021 asks row 7 only without the reference-month filter.
    EstadoAnexoRgf1 e = estado("SP", 2021, QStringLiteral("C"));
    LinhasAnexo comFiltro;
    layoutDe("SP", 2021).linhas(e, comFiltro);
    EXPECT_EQ(comFiltro.linha(7), nullptr);
    EXPECT_NE(comFiltro.linha(26), nullptr);
    // The state is reused with only this switch changed, so row 7 appearing in the second set of
    // rows can be due to nothing else.
    e.usaFiltroMesReferencia = false;
    LinhasAnexo semFiltro;
    layoutDe("SP", 2021).linhas(e, semFiltro);
    EXPECT_NE(semFiltro.linha(7), nullptr);
}

// Each exercise adds to the one before. Row 30 is absent in 2022 and brings 45 in 2023, for the
// current exercise only, which raises the total from 2395 to 2440. Row 32 is still absent in 2023.
TEST_F(LayoutsRsSp, Sp2022e2023Somas)
{
    const LinhasAnexo l2022 = calcula(layoutDe("SP", 2022), estado("SP", 2022, QStringLiteral("C")));
    EXPECT_EQ(l2022.linha(29)->meses[2], dec("35"));
    EXPECT_EQ(l2022.linha(27)->meses[2], dec("700"));
    EXPECT_EQ(l2022.linha(30), nullptr);
    EXPECT_EQ(l2022.linha(12)->meses[2], dec("2395"));  // 1043 + 15 + 597 + 40 + 700
    EXPECT_EQ(l2022.linha(17)->meses[2], dec("166"));   // 131 + 35
    // 2395 - 166 = 2229.
    EXPECT_EQ(l2022.linha(18)->meses[2], dec("2229"));
    const Layout& l = layoutDe("SP", 2023);
    const EstadoAnexoRgf1 e = estado("SP", 2023, QStringLiteral("C"));
    EXPECT_EQ(valor(l, e, 30, "03"), dec("45"));
    EXPECT_EQ(valor(l, e, 30, "03", false), std::nullopt);
    const LinhasAnexo l2023 = calcula(l, e);
    EXPECT_EQ(l2023.linha(32), nullptr);
    EXPECT_EQ(l2023.linha(12)->nivel2, 13);
    EXPECT_EQ(l2023.linha(12)->meses[2], dec("2440"));  // 2395 + 45
    // Legislative scope: no health agents' row.
    LinhasAnexo camara;
    l.linhas(estado("SP", 2023, QStringLiteral("L")), camara);
    EXPECT_EQ(camara.linha(29), nullptr);
}

} // namespace
