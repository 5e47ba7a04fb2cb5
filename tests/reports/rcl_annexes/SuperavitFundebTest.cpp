#include <gtest/gtest.h>

#include "platform/report/PageDocument.h"
#include "reports/rcl_annexes/ValoresImpressos.h"
#include "reports/rcl_annexes/anexos/AmbienteRelatorio.h"
#include "reports/rcl_annexes/anexos/TdmRelEnsino.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "support/FixtureDatabase.h"

using namespace volda;
using namespace volda::anexos;

namespace {

using test::d;
using test::impresso;

// One database standing for several exercises: FUNDEB receipts (under the
// fund's heading of the chart of each period), the deductions that formed
// the fund, yields and a receipt of the fund's heading under another source.
// A gain below the yields (or a loss) made the old base negative.
class SuperavitFundeb : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<test::FixtureDatabase>();
        const QStringList sql = {
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, ENDERECO) VALUES "
            "(1, 'PREFEITURA MUNICIPAL', '11.111.111/0001-11', 1, 'PRAÇA CENTRAL, 1')",
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, ENDERECO) VALUES "
            "(2, 'CÂMARA MUNICIPAL', '22.222.222/0001-22', 2, 'RUA DA CÂMARA, 2')",
            "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1', 'RECEITAS CORRENTES', 'S')",
            "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('13', 'RECEITA PATRIMONIAL', 'S')",
            "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('17', 'TRANSFERÊNCIAS CORRENTES', 'S')",
            // The fund's heading before 2023 and from 2023.
            "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, CODRE_ORIGEM, CODRENUMERO, N1, N2) VALUES "
            "('17580111', 'FUNDEB (ATÉ 2022)', 'A', '17580111', '17580111', '1', '17')",
            "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, CODRE_ORIGEM, CODRENUMERO, N1, N2) VALUES "
            "('17515001', 'FUNDEB', 'A', '17515001', '17515001', '1', '17')",
            "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, CODRE_ORIGEM, CODRENUMERO, N1, N2) VALUES "
            "('17115111', 'FPM', 'A', '17115111', '17115111', '1', '17')",
            "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, CODRE_ORIGEM, CODRENUMERO, N1, N2) VALUES "
            "('13210011', 'RENDIMENTOS', 'A', '13210011', '13210011', '1', '13')",
            "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('95171151', 'DEDUÇÃO FPM PARA O FUNDEB', 'A')",
            "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONCODIGO, EXTRA) VALUES (1, 1, '17580111', '0031', 'N')",
            "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONCODIGO, EXTRA) VALUES (2, 1, '17515001', '0031', 'N')",
            "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONCODIGO, EXTRA) VALUES (3, 1, '13210011', '0031', 'N')",
            "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONCODIGO, EXTRA) VALUES (4, 1, '95171151', '0031', 'N')",
            "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONCODIGO, EXTRA) VALUES (5, 1, '17515001', '0001', 'N')",
            "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONCODIGO, EXTRA) VALUES (6, 1, '17115111', '0001', 'N')",
            "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONCODIGO, EXTRA) VALUES (7, 1, '17515001', '0031', 'S')",
            "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE, CODRE_REF) VALUES (6, '17115111', '95171151')",
            // 2019: received 33 480,00; 41 000,00 deducted (a loss); yields 200,00.
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2019-03-10', 20000.00)",
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2019-09-10', 13480.00)",
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (4, '2019-03-10', -41000.00)",
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (3, '2019-12-31', 200.00)",
            // 2020: the same receipts, a gain of 1 000,00 and yields of 34 480,00.
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2020-01-02', 33480.00)",
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (4, '2020-01-02', -32480.00)",
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (3, '2020-06-30', 34480.00)",
            // 2022: only a reversal of a receipt of the year before.
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2022-02-01', -500.00)",
            // 2025: 8 988 000,00 received; a receipt of the fund's heading under
            // the free source and an extra-budgetary one do not count.
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (2, '2025-01-31', 4000000.00)",
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (2, '2025-12-30', 4988000.00)",
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (4, '2025-01-31', -7000000.00)",
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (3, '2025-12-31', 12345.67)",
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (5, '2025-05-05', 777.00)",
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (7, '2025-05-05', 888.00)",
            // 2026: the current exercise of the demo's own; its receipts are no
            // part of its limit.
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (2, '2026-01-30', 1000000.00)",
        };
        for (const QString& s : sql)
            s_db->exec(s);
    }
    static void TearDownTestSuite() { s_db.reset(); }

    // The environment of an exercise whose previous one is this database
    // (or none, when `semAnterior`).
    AmbienteRelatorio ambiente(int ano, bool semAnterior = false)
    {
        AmbienteRelatorio a;
        a.conexao = &s_db->connection();
        a.clnt1 = QStringLiteral("MUNICÍPIO DE TESTE");
        a.mexer = QString::number(ano);
        a.abreExercicio = [ano, semAnterior](int pedido) -> std::unique_ptr<db::Connection> {
            if (semAnterior || pedido != ano - 1)
                return nullptr;
            return db::Connection::open(s_db->params());
        };
        return a;
    }

    static inline std::unique_ptr<test::FixtureDatabase> s_db;
};

// The limit is the rule's share of what the fund paid in last year (5 % to
// the first quarter before 2021, 10 % to the first four months from 2021);
// the yields and the balance are shown and stay out of it; a limit is never
// below 0.
TEST_F(SuperavitFundeb, LimiteEhParteDoRecebidoNoExercicioAnterior)
{
    struct Caso {
        int ano;
        const char *recebido, *plus, *rendimentos, *totalVI, *limite, *impresso;
        const char* rotulo;
    };
    const QString tri = QStringLiteral("LIMITE PARA APLICAÇÃO NO 1º TRIMESTRE DO EXERCÍCIO SEGUINTE: 5%");
    const QString quadri = QStringLiteral("LIMITE PARA APLICAÇÃO NO 1º QUADRIMESTRE DO EXERCÍCIO SEGUINTE: 10%");
    const std::vector<Caso> casos = {
        // A loss and yields: the old base was -200,00.
        {2020, "33480", "0", "-200", "-200", "1674", "1.674,00", "tri"},
        // A gain below the yields: the old base was -33 480,00.
        {2021, "33480", "1000", "-34480", "-33480", "3348", "3.348,00", "quadri"},
        // Nothing received, a reversal only: 0, not a negative limit.
        {2023, "-500", "0", "0", "0", "0", "0,00", "quadri"},
        // The demo's exercises: 2026 over 2025, and 2025 over an empty 2024.
        {2026, "8988000", "1988000", "-12345.67", "1975654.33", "898800", "898.800,00", "quadri"},
        {2025, "0", "0", "0", "0", "0", "0,00", "quadri"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ano);
        TdmRelEnsino m(ambiente(c.ano));
        m.DefinePeriodo(QString(), QString(), QString());
        const DadosAnexo2 a = m.CalculaAnexo2();
        EXPECT_TRUE(a.exercicioAnteriorLido);
        EXPECT_EQ(a.recebidoAnt, d(c.recebido));
        EXPECT_EQ(a.plusAnt, d(c.plus));
        EXPECT_EQ(a.rendimentosAnt, d(c.rendimentos));
        EXPECT_EQ(a.totalVI, d(c.totalVI));
        EXPECT_EQ(a.limite5, d(c.limite));
        if (a.recebidoAnt.isZero() && a.plusAnt.isZero() && a.rendimentosAnt.isZero())
            continue;   // nothing of last year to print
        const report::PageDocument doc = m.RelatorioAnexo2().generate();
        EXPECT_EQ(impresso(doc, "limite5"), QString::fromLatin1(c.impresso));
        const QStringList textos = doc.allTexts();
        EXPECT_TRUE(textos.contains(QString::fromLatin1(c.rotulo) == u"tri" ? tri : quadri));
        EXPECT_TRUE(textos.contains(QStringLiteral("Recursos recebidos do FUNDEB - Exercício de %1").arg(c.ano - 1)));
    }
}

// The entity filter reaches last year's receipts: the chamber received
// nothing. Without last year's database what the fund received and the
// limit are unknown: the statement is refused naming that database, never
// printed with 0.
TEST_F(SuperavitFundeb, EntidadeEBaseAnteriorAusente)
{
    TdmRelEnsino m(ambiente(2026));
    m.DefinePeriodo(QStringLiteral("2"), QString(), QString());
    EXPECT_EQ(m.CalculaAnexo2().limite5, d("0"));
    m.DefinePeriodo(QStringLiteral("1"), QString(), QString());
    EXPECT_EQ(m.CalculaAnexo2().limite5, d("898800"));

    TdmRelEnsino sem(ambiente(2026, true));
    sem.DefinePeriodo(QString(), QString(), QString());
    try {
        sem.RelatorioAnexo2();
        ADD_FAILURE() << "impresso sem a base de 2025";
    } catch (const ErroRelatorio& e) {
        EXPECT_EQ(e.mensagem(), SemBaseAnteriorFundeb(2025, QString()));
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("KOLV2025.FDB"))) << e.mensagem().toStdString();
    }
}

} // namespace
