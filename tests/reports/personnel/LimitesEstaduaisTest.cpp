#include <gtest/gtest.h>

#include <memory>

#include "reports/personnel/TDM_RGF_ANEXO1.h"
#include "reports/personnel/estados/LimitesEstaduais.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::reports::pessoal;

namespace {

Decimal d(const char* t)
{
    return *Decimal::parse(QString::fromLatin1(t));
}

} // namespace

// Where a state layout reads its current net revenue and which writer
// fills its limit rows.
TEST(LimitesEstaduais, RevenueRowAndWriterOfEachStateAndExercise)
{
    struct Caso {
        const char* uf;
        int ano;
        int linha, fim;
        const char* layoutRcl;
        estados::FormaLimites forma;
    };
    using F = estados::FormaLimites;
    const Caso casos[] = {
        {"SP", 2019, 15, 0, "N", F::Estadual}, {"SP", 2020, 19, 0, "N", F::Estadual},
        {"SP", 2022, 15, 19, "N", F::Estadual}, {"SP", 2024, 15, 20, "N", F::Estadual},
        {"RO", 2021, 31, 0, "N", F::Estadual}, {"RO", 2022, 31, 0, "S", F::Estadual},
        {"RO", 2024, 29, 37, "S", F::Estadual}, {"PI", 2023, 29, 0, "S", F::Estadual},
        {"GO", 2023, 27, 36, "N", F::Estadual}, {"RS", 2020, 52, 0, "N", F::Estadual},
        {"MA", 2021, 29, 0, "S", F::Estadual}, {"MA", 2022, 29, 0, "S", F::Nenhuma},
        {"MG", 2022, 29, 0, "N", F::Nenhuma},  {"MG", 2023, 29, 0, "S", F::Estadual},
        {"TO", 2022, 29, 0, "S", F::Nacional}, {"SC", 2024, 29, 0, "N", F::Nenhuma},
    };
    for (const Caso& c : casos) {
        const QString uf = QString::fromLatin1(c.uf);
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(uf).arg(c.ano).toStdString());
        const estados::LinhaRcl l = estados::linhaRcl(uf, c.ano, QStringLiteral("N"));
        EXPECT_EQ(l.codigo, c.linha);
        EXPECT_EQ(l.codigoFim, c.fim);
        EXPECT_EQ(estados::layoutCalculoRcl(uf, c.ano, QStringLiteral("N")), QString::fromLatin1(c.layoutRcl));
        EXPECT_EQ(estados::formaLimites(uf, c.ano), c.forma);
    }
    // The national flag reads the national rows whatever the state.
    EXPECT_EQ(estados::linhaRcl(QStringLiteral("SP"), 2024, QStringLiteral("S")).codigo, 29);
    EXPECT_EQ(estados::linhaTransfArmazenada(QStringLiteral("GO"), QStringLiteral("S"), true), 32);
    EXPECT_EQ(estados::linhaTransfArmazenada(QStringLiteral("GO"), QStringLiteral("N"), true), 30);
    EXPECT_FALSE(estados::condicaoTransfEstado(QStringLiteral("SP"), 2021, QStringLiteral("S"), true, false));
    EXPECT_TRUE(estados::condicaoTransfEstado(QStringLiteral("SP"), 2021, QStringLiteral("N"), true, false));
    // "X" reads the state rows stored under "N".
    EXPECT_EQ(estados::layoutCalculoRcl(QStringLiteral("SP"), 2024, QStringLiteral("X")), QStringLiteral("N"));
}

// GO in December of 2024 with the state flag: the revenue is the stored GO
// row 27 (100,000.00); the individual (28), bench (30) and health-agent
// (35) amendments stored with the GO rows are deducted: adjusted
// 97,200.00; the maximum limit is its share, the prudential and alert
// limits 95 % and 90 % of the written maximum.
TEST(LimitesEstaduais, GoWriterDeductsTheStoredAmendmentsFromTheStoredRevenue)
{
    test::FixtureDatabase db;
    db.exec(QStringLiteral("INSERT INTO CADCLI (EMPRESA, MEXER, EST, CLNT1) VALUES (1, '2024', 'GO', 'MUNICIPIO')"));
    db.exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1)"));
    db.exec(QStringLiteral("INSERT INTO PARAMSTN (DIG_EX_ANT, IMPORTADO, SEMESTRAL, PIB) VALUES ('N', 'N', 'N', 'N')"));
    const std::pair<int, const char*> armazenadas[] = {{27, "100000"}, {28, "2000"}, {30, "500"}, {35, "300"},
                                                        {29, "999999"}};
    for (const auto& [codigo, total] : armazenadas) {
        db.exec(QStringLiteral("INSERT INTO ANEXO_RREO_03 (CODIGO, MES, ANO, LAYOUT_STN, TIPO_RELATORIO, TOTAL) "
                               "VALUES (%1, '12', '2024', 'N', 'RECEITA', %2)")
                    .arg(codigo)
                    .arg(QString::fromLatin1(total)));
    }
    test::RecordingMessageDialogs dialogos;
    QStringList erros;
    OpcoesRgf1 o;
    o.mes = QStringLiteral("12");
    o.layoutStn = QStringLiteral("N");
    TDM_RGF_ANEXO1 m(DependenciasRgf1{reports::anexo::DependenciasAnexo{db.connection(), [] { return nullptr; }, dialogos,
                                                                        [&](const QString& t) { erros << t; }, 1},
                                      [](const QString&) { return false; }},
                     o);
    ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(true)) << erros.join(u'|').toStdString() << dialogos.texts().join(u'|').toStdString();
    EXPECT_EQ(m.VALOR_LINHA(11, QStringLiteral("VALOR")), d("100000"));
    EXPECT_EQ(m.VALOR_LINHA(16, QStringLiteral("VALOR")), d("2000"));
    EXPECT_EQ(m.VALOR_LINHA(17, QStringLiteral("VALOR")), d("500"));
    EXPECT_EQ(m.VALOR_LINHA(19, QStringLiteral("VALOR")), d("300"));
    EXPECT_EQ(m.VALOR_LINHA(18, QStringLiteral("VALOR")), d("97200"));
    const Decimal max = m.preparacao()->lmtMax;
    ASSERT_GT(max.compare(Decimal()), 0);
    const Decimal maximo = (d("97200") * max).divided(Decimal::fromInt(100), 2);
    EXPECT_EQ(m.VALOR_LINHA(13, QStringLiteral("VALOR")), maximo);
    EXPECT_EQ(m.VALOR_LINHA(13, QStringLiteral("PERC1")), max.rounded(2));
    EXPECT_EQ(m.VALOR_LINHA(14, QStringLiteral("VALOR")), (maximo * Decimal::fromInt(95)).divided(Decimal::fromInt(100), 2));
    EXPECT_EQ(m.VALOR_LINHA(15, QStringLiteral("VALOR")), (maximo * Decimal::fromInt(90)).divided(Decimal::fromInt(100), 2));
}
