/*
 * Checks the rules by which TDmMontaAnexoRgf1 chooses and builds the layout of the personnel
 * annex, entirely in memory. An EstadoAnexoRgf1 carries the exercise, month, state and layout
 * flag; SetLinhasRelatorio turns it into rows, and SetSomaLinhas then adds up rows that are
 * already in the table, so it has to be called second. The key codes and queries are asked for
 * separately and must agree with the same layout. The expected values are written out as tables by
 * exercise, so a new layout year needs its own line in them.
 */
#include <gtest/gtest.h>

#include <set>

#include "reports/personnel/TDmMontaAnexoRgf1.h"

using namespace volda;
using namespace volda::reports::pessoal;

namespace {

// The text must be a valid decimal, since the parse result is dereferenced without a check.
Decimal d(const char* text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// Gives December of the consolidated scope with the layout flag "S" unless told otherwise. Tests
// that need another state or unit overwrite the fields of the returned copy.
EstadoAnexoRgf1 estado(int ano, const QString& mes = QStringLiteral("12"), const QString& layout = QStringLiteral("S"))
{
    EstadoAnexoRgf1 e;
    e.anoExercicio = ano;
    e.uf = QStringLiteral("RS");
    e.layoutStn = layout;
    e.mes = mes;
    e.tipoEntidade = QStringLiteral("C");
    e.entidade = QStringLiteral("C");
    return e;
}

// Keeps the order of the table, so comparing the result checks the sequence of the rows as well as
// which ones exist.
std::vector<int> codigos(const LinhasAnexo& t, const QString& tipoRelatorio)
{
    std::vector<int> out;
    for (const LinhaAnexo& l : t.linhas()) {
        if (l.tipoRelatorio == tipoRelatorio)
            out.push_back(l.codigo);
    }
    return out;
}

} // namespace

TEST(MontaAnexoRgf1, RowsOfEachExercise)
{
    // Codes identify rows and do not give their position: 25 stands between 10 and 11, 29 and 30
    // stand between 19 and 20, and the month row 0 closes the expenditure block.
    struct Caso {
        int ano;
        std::vector<int> despesa;
        std::vector<int> rcl;
    } casos[] = {
        {2019, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0}, {17, 18, 19, 20, 21, 22, 23}},
        {2020, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0}, {17, 18, 19, 20, 21, 22, 23, 24}},
        {2021, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 25, 11, 12, 13, 14, 15, 16, 0}, {17, 18, 19, 20, 21, 22, 23, 24}},
        {2022, {1, 2, 3, 4, 6, 7, 8, 10, 25, 11, 12, 13, 14, 15, 16, 0}, {17, 18, 19, 20, 21, 22, 23, 24}},
        {2023, {1, 2, 3, 4, 6, 7, 8, 10, 25, 11, 12, 13, 14, 15, 16, 0}, {17, 18, 19, 20, 21, 22, 23, 24}},
        {2024, {1, 2, 3, 4, 6, 7, 8, 10, 25, 11, 12, 13, 14, 15, 26, 27, 28, 16, 0},
         {17, 18, 19, 29, 30, 20, 21, 22, 23, 24}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ano);
        LinhasAnexo t;
        TDmMontaAnexoRgf1::SetLinhasRelatorio(estado(c.ano), t);
        EXPECT_EQ(codigos(t, QStringLiteral("DESPESA")), c.despesa);
        EXPECT_EQ(codigos(t, QStringLiteral("RCL")), c.rcl);
        // The two lists together must account for the whole table, so a row with some other report
        // type would be noticed here.
        EXPECT_EQ(t.linhas().size(), c.despesa.size() + c.rcl.size());
        for (const LinhaAnexo& l : t.linhas()) {
            EXPECT_EQ(l.ano, QString::number(c.ano));
            EXPECT_EQ(l.mes, QStringLiteral("12"));
            EXPECT_EQ(l.layoutStn, QStringLiteral("S"));
            EXPECT_EQ(l.tipoEntidade, QStringLiteral("C"));
        }
        // Row 25 does not exist in 2019 and 2020, which the null test covers. In 2021 it is
        // "MANUAL" and from 2022 on "SQL", a difference that decides whether SumRowsAsATable gives
        // it an amount.
        EXPECT_EQ(t.linha(25) ? t.linha(25)->filtro : QString(),
                  c.ano == 2021 ? QStringLiteral("MANUAL") : c.ano >= 2022 ? QStringLiteral("SQL") : QString());
        // The key codes depend on the year: the 2019 table stops at row 23, so its alert limit
        // cannot be row 24 as in later tables. Checking the descriptions ties each code to the row
        // it is meant to find.
        const auto chave = TDmMontaAnexoRgf1::codigosChave(c.ano);
        ASSERT_TRUE(chave);
        EXPECT_TRUE(t.linha(chave->dtp)->descricao.startsWith(QStringLiteral("DESPESA TOTAL COM PESSOAL - DTP")));
        EXPECT_TRUE(t.linha(chave->limiteAlerta)->descricao.startsWith(QStringLiteral("LIMITE DE ALERTA")));
        EXPECT_TRUE(t.linha(chave->rclAjustada)->descricao.contains(QStringLiteral("AJUSTADA")));
    }
}

TEST(MontaAnexoRgf1, NoLayoutBeforeTheNationalYearsAndLaterOnesTakeTheLast)
{
    // A state flag of a state whose court has no layout (RS and SP have).
    EstadoAnexoRgf1 semCorte = estado(2024, QStringLiteral("12"), QStringLiteral("N"));
    semCorte.uf = QStringLiteral("SC");
    // Two separate reasons for having no layout: a year before 2019 even with flag "S", and flag
    // "N" in a state without its own layout even in 2024.
    for (const EstadoAnexoRgf1& e : {estado(2018), semCorte}) {
        LinhasAnexo t;
        TDmMontaAnexoRgf1::SetLinhasRelatorio(e, t);
        // Summing a table with no rows must be harmless and must not create any.
        TDmMontaAnexoRgf1::SetSomaLinhas(e, t);
        EXPECT_TRUE(t.linhas().empty());
        EXPECT_FALSE(TDmMontaAnexoRgf1::TemLayout(e));
        EXPECT_TRUE(TDmMontaAnexoRgf1::GetFiltro(e, 3, true, QStringLiteral("<="), QStringLiteral("12")).vazia());
    }
    // Only the year can be asked here, as codigosChave takes neither state nor layout flag.
    EXPECT_FALSE(TDmMontaAnexoRgf1::codigosChave(2018));
    // 2027 is served by the 2024 layout: its rows, sums, key rows and
    // queries.
    LinhasAnexo l2024, l2027;
    TDmMontaAnexoRgf1::SetLinhasRelatorio(estado(2024), l2024);
    TDmMontaAnexoRgf1::SetLinhasRelatorio(estado(2027), l2027);
    ASSERT_TRUE(TDmMontaAnexoRgf1::TemLayout(estado(2027)));
    // Stops the test on a difference in size, because the loop below uses one index for both
    // tables.
    ASSERT_EQ(l2027.linhas().size(), l2024.linhas().size());
    for (std::size_t i = 0; i < l2024.linhas().size(); ++i) {
        EXPECT_EQ(l2027.linhas()[i].codigo, l2024.linhas()[i].codigo);
        EXPECT_EQ(l2027.linhas()[i].descricao, l2024.linhas()[i].descricao);
    }
    ASSERT_TRUE(TDmMontaAnexoRgf1::codigosChave(2027));
    EXPECT_EQ(TDmMontaAnexoRgf1::codigosChave(2027)->dtp, TDmMontaAnexoRgf1::codigosChave(2024)->dtp);
    EXPECT_FALSE(TDmMontaAnexoRgf1::GetFiltro(estado(2027), 3, true, QStringLiteral("<="), QStringLiteral("12")).vazia());
}

TEST(MontaAnexoRgf1, MonthRowOfTheWindow)
{
    // Each month is held as a number, month times 10000 plus year: December 2024 is 12 * 10000 +
    // 2024 = 122024, and January loses its leading zero, 12024. The window ends at the month asked
    // for, so March 2024 starts at April 2023 (42023) and has February 2024 (22024) in position
    // 11.
    struct Caso {
        int ano;
        const char* mes;
        int mes1, mes11, mes12;
    } casos[] = {
        {2024, "12", 12024, 112024, 122024},
        {2024, "01", 22023, 122023, 12024},
        {2024, "03", 42023, 22024, 32024},
        {2026, "12", 12026, 112026, 122026}, // 2025 and 2026 keep the 2024 layout
    };
    for (const Caso& c : casos) {
        LinhasAnexo t;
        TDmMontaAnexoRgf1::SetLinhasRelatorio(estado(c.ano, QString::fromLatin1(c.mes)), t);
        const LinhaAnexo* m = t.linha(0);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->filtro, QStringLiteral("MES"));
        EXPECT_EQ(m->meses[0], Decimal::fromInt(c.mes1));
        EXPECT_EQ(m->meses[10], Decimal::fromInt(c.mes11));
        EXPECT_EQ(m->meses[11], Decimal::fromInt(c.mes12));
    }
}

// Each computed row gets distinct amounts; the sums must give the totals
// of the layout, month by month, over TOTAL and RNPROC too.
TEST(MontaAnexoRgf1, SumRowsAsATable)
{
    // Traced for 2022: row 2 = 3+4 = 7, row 6 = 7+8 = 15, row 1 = 7+15+10+25 = 57, row 11 =
    // 12+13+14+15 = 54, and row 16 = 57-54 = 3. In 2024 row 11 also takes in 26+27+28 = 81, giving
    // 135, and row 16 falls to 57-135 = -78.
    struct Caso {
        int ano;
        // expected MES12 of rows 2, 6, 1, 11, 16 when row k holds k (and
        // RNPROC k/10, TOTAL 10k)
        const char* r2;
        const char* r6;
        const char* r1;
        const char* r11;
        const char* r16;
    } casos[] = {
        {2019, "12", "24", "46", "54", "-8"},      // 3+4+5, 7+8+9, 2+6+10, 12+13+14+15
        {2020, "12", "24", "46", "54", "-8"},
        {2021, "12", "24", "46", "54", "-8"},      // row 25 is MANUAL: holds 0
        {2022, "7", "15", "57", "54", "3"},        // no rows 5 and 9; row 25 computed
        {2024, "7", "15", "57", "135", "-78"},     // 26+27+28 not computed
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ano);
        LinhasAnexo t;
        const EstadoAnexoRgf1 e = estado(c.ano);
        TDmMontaAnexoRgf1::SetLinhasRelatorio(e, t);
        for (LinhaAnexo& l : t.linhas()) {
            // Only "SQL" rows receive amounts. The others keep what SetLinhasRelatorio left in
            // them, which is why row 25 adds nothing in 2021 and row 1 stays at 12+24+10 = 46.
            if (l.filtro != QStringLiteral("SQL"))
                continue;
            // The first and last months are both filled, so a sum that misses either end of the
            // array fails.
            l.meses[11] = Decimal::fromInt(l.codigo);
            l.meses[0] = Decimal::fromInt(l.codigo);
            l.total = Decimal::fromInt(l.codigo * 10);
            // A tenth of a whole number fits in two decimals, so nothing is rounded and the sum of
            // the tenths equals a tenth of the sum.
            l.rnproc = Decimal::fromInt(l.codigo).divided(Decimal::fromInt(10), 2);
        }
        TDmMontaAnexoRgf1::SetSomaLinhas(e, t);
        const std::pair<int, const char*> esperado[] = {{2, c.r2}, {6, c.r6}, {1, c.r1}, {11, c.r11}, {16, c.r16}};
        for (const auto& [codigo, valor] : esperado) {
            SCOPED_TRACE(codigo);
            const LinhaAnexo* l = t.linha(codigo);
            ASSERT_TRUE(l);
            EXPECT_EQ(l->meses[11], d(valor));
            EXPECT_EQ(l->meses[0], d(valor));
            EXPECT_EQ(l->total, d(valor) * Decimal::fromInt(10));
            EXPECT_EQ(l->rnproc, d(valor).divided(Decimal::fromInt(10), 2));
        }
        // The month row is never summed nor summed into.
        EXPECT_EQ(t.linha(0)->meses[11], Decimal::fromInt(12 * 10000 + c.ano));
    }
}

TEST(MontaAnexoRgf1, ExecutedAmountCodes)
{
    // The translation depends on the exercise: "15" becomes "7,8" in 2022 but stays "15" in 2020,
    // and "16" becomes "6" in 2023. A code without a translation comes back unchanged, and so does
    // the input when the code or the exercise is not a number.
    struct Caso {
        const char* codigo;
        const char* exercicio;
        const char* esperado;
    } casos[] = {
        {"15", "2022", "7,8"}, {"15", "2020", "15"}, {"28", "2024", "25"}, {"abc", "2023", "abc"},
        {"6", "2021", "6"},    {"16", "2023", "6"},  {"7", "2024", "7"},   {"15", "x", "15"},
    };
    for (const Caso& c : casos) {
        // The same answer is expected under both flags, so the layout must not influence these
        // codes.
        for (const char* layout : {"S", "N"}) {
            EXPECT_EQ(TDmMontaAnexoRgf1::CADDESPESA(QString::fromLatin1(c.codigo), QString::fromLatin1(layout),
                                                    QString::fromLatin1(c.exercicio)),
                      QString::fromLatin1(c.esperado))
                << c.codigo << " " << c.exercicio;
        }
    }
}

TEST(MontaAnexoRgf1, DefaultReductionPathRows)
{
    EstadoAnexoRgf1 e = estado(2024);
    e.tipoEntidade = QStringLiteral("UG");
    e.entidade = QStringLiteral("0012");
    std::vector<LinhaExcedente> excedente;
    std::vector<LinhaRetorno> retorno;
    TDmMontaAnexoRgf1::SetLinhasRelatorioTrajRetorno(e, excedente, retorno);
    ASSERT_EQ(excedente.size(), 4u);
    ASSERT_EQ(retorno.size(), 4u);
    EXPECT_EQ(excedente[0].descricao, QStringLiteral(" Limite Máximo (VII) (%) (LRF, art. 20)"));
    EXPECT_EQ(retorno[2].descricao, QStringLiteral(" % DTP (VI/V)"));
    EXPECT_EQ(excedente[3].codigo, 4);
    // The rows carry 2021 although the state asks for 2024, so their year does not come from the
    // exercise.
    EXPECT_EQ(excedente[3].ano, QStringLiteral("2021"));
    // Unit and scope, by contrast, are copied from the state, with the leading zeros of the unit
    // kept.
    EXPECT_EQ(retorno[1].entidade, QStringLiteral("0012"));
    EXPECT_EQ(retorno[1].tipoEntidade, QStringLiteral("UG"));

    // Only the empty side is filled.
    std::vector<LinhaRetorno> vazio;
    // excedente still holds its four rows from the first call and must not grow, while the empty
    // list is filled.
    TDmMontaAnexoRgf1::SetLinhasRelatorioTrajRetorno(estado(2023), excedente, vazio);
    EXPECT_EQ(excedente.size(), 4u);
    ASSERT_EQ(vazio.size(), 4u);
    // The wording follows the exercise: 2023 refers to (VIII/VII) where 2024 refers to (VI/V).
    EXPECT_EQ(vazio[2].descricao, QStringLiteral(" % DTP (VIII/VII)"));
    // With both lists already filled, a repeated call must add nothing.
    TDmMontaAnexoRgf1::SetLinhasRelatorioTrajRetorno(estado(2023), excedente, vazio);
    EXPECT_EQ(vazio.size(), 4u);
}
