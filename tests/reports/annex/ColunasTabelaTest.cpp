#include <gtest/gtest.h>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/annex/ColunasTabela.h"
#include "support/FixtureDatabase.h"

using namespace volda;
using namespace volda::reports::anexo;

namespace {

Decimal d(const char* text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// A row whose every column holds a value of its own, so that a column
// bound from the wrong member or left out shows.
LinhaAnexo linhaDistinta()
{
    LinhaAnexo l;
    l.nivel1 = 1;
    l.nivel2 = 2;
    l.nivel3 = 3;
    l.codigo = 44;
    l.mes = QStringLiteral("07");
    l.descricao = QStringLiteral("Despesa Bruta com Pessoal");
    for (int k = 0; k < 12; ++k)
        l.meses[k] = Decimal::fromInt(100 + k);
    l.total = d("1234.56");
    l.tipoRelatorio = QStringLiteral("DESPESA");
    l.filtro = QStringLiteral("SQL");
    l.ano = QStringLiteral("2024");
    l.layoutStn = QStringLiteral("N");
    l.tipoImpressao = QStringLiteral("2");
    l.rnproc = d("7.01");
    l.valor = d("8.02");
    l.perc1 = d("54.35");
    l.entidade = QStringLiteral("120");
    l.tipoEntidade = QStringLiteral("UG");
    return l;
}

TEST(ColunasTabela, StatementsAreWrittenFromTheColumnList)
{
    const QStringList c = {QStringLiteral("QUAD"), QStringLiteral("ANO")};
    EXPECT_EQ(comandoInsercao(QStringLiteral("T"), c), QStringLiteral("insert into T (QUAD, ANO) values (:QUAD, :ANO)"));
    EXPECT_EQ(comandoAtualizacao(QStringLiteral("T"), c), QStringLiteral("update T set QUAD = :QUAD, ANO = :ANO "));
}

TEST(ColunasTabela, AnAnnexRowIsStoredColumnByColumn)
{
    test::FixtureDatabase banco;
    using L = LinhaAnexo;
    const auto colunas = colunasLinhaAnexo({coluna<L>("RNPROC", &L::rnproc), coluna<L>("VALOR", &L::valor),
                                            coluna<L>("PERC1", &L::perc1), coluna<L>("ENTIDADE", &L::entidade),
                                            coluna<L>("TIPO_ENTIDADE", &L::tipoEntidade)});
    LinhaAnexo semPercentual = linhaDistinta();
    semPercentual.codigo = 45;
    semPercentual.perc1.reset();
    {
        db::Transaction tr(banco.connection());
        insereLinhas(tr, QStringLiteral("ANEXO_RGF_01"), colunas, {linhaDistinta(), semPercentual});
        tr.commit();
    }
    db::Transaction tr(banco.connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select NIVEL_1, NIVEL_2, NIVEL_3, CODIGO, MES, DESCRICAO, MES1, MES6, MES12, "
                                        "TOTAL, TIPO_RELATORIO, FILTRO, ANO, LAYOUT_STN, TIPO_IMPRESSAO, RNPROC, VALOR, "
                                        "PERC1, ENTIDADE, TIPO_ENTIDADE from ANEXO_RGF_01 order by CODIGO"));
    st.open();
    ASSERT_TRUE(st.next());
    const QStringList textos = {st.text(0), st.text(1), st.text(2), st.text(3), st.text(4).trimmed(),
                                st.text(5).trimmed(), st.text(10).trimmed(), st.text(11).trimmed(),
                                st.text(12).trimmed(), st.text(13).trimmed(), st.text(14).trimmed(),
                                st.text(18).trimmed(), st.text(19).trimmed()};
    EXPECT_EQ(textos, (QStringList{"1", "2", "3", "44", "07", "Despesa Bruta com Pessoal", "DESPESA", "SQL", "2024",
                                   "N", "2", "120", "UG"}));
    const std::pair<int, const char*> valores[] = {{6, "100"},   {7, "105"},  {8, "111"},  {9, "1234.56"},
                                                    {15, "7.01"}, {16, "8.02"}, {17, "54.35"}};
    for (const auto& [coluna, esperado] : valores)
        EXPECT_EQ(st.decimal(coluna).compare(d(esperado)), 0) << "column " << coluna;
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.int64(3), 45);
    EXPECT_TRUE(st.isNull(17)) << "an empty percentage is stored as null, not 0";
    EXPECT_FALSE(st.next());
}

} // namespace
