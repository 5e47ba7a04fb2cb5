#include <gtest/gtest.h>

#include <set>

#include "reports/annex/ExercicioLayout.h"
#include "reports/annex/LayoutsDados.h"

using namespace volda;
using namespace volda::reports::anexo;

// The data files are compiled in: the national file and one per state
// court are there for every binary, and each reads whole.
TEST(LayoutsDados, EveryFileIsCompiledInAndReads)
{
    const QStringList arquivos = arquivosLayout();
    for (const char* nome : {"nacional", "GO", "MA", "MG", "PI", "RO", "RS", "SP"})
        EXPECT_TRUE(arquivos.contains(QString::fromLatin1(nome))) << nome;
    for (const QString& a : arquivos)
        EXPECT_FALSE(secoesLayout(a).empty()) << a.toStdString();
}

// A section is found by name and exercise, and by variant where it has
// one; an exercise after the last layout year takes the last one's section
// (national and state files alike), one before the first has none.
TEST(LayoutsDados, SectionsServeTheirExercisesAndVariants)
{
    struct Caso {
        const char* arquivo;
        const char* nome;
        int ano;
        const char* variante;
        bool existe;
    } casos[] = {
        {"nacional", "rcl", 2019, "", true},      {"nacional", "rcl", 2026, "", true},
        {"nacional", "rcl", 2018, "", false},     {"nacional", "rcl", 2027, "", true},
        {"nacional", "pessoal", 2025, "", true},  {"RO", "rcl", 2024, "", true},
        {"RO", "rcl", 2027, "", true},            {"RO", "rcl", 2018, "", false},
        {"SP", "pessoal", 2019, "qualquer", true},
        {"SP", "pessoal", 2022, "agentes", true}, {"SP", "pessoal", 2022, "sem-agentes", true},
        {"SP", "pessoal", 2022, "", false},       {"XX", "rcl", 2020, "", false},
    };
    for (const Caso& c : casos) {
        const auto* s = secaoLayout(QString::fromLatin1(c.arquivo), QString::fromLatin1(c.nome), c.ano,
                                    QString::fromLatin1(c.variante));
        EXPECT_EQ(s != nullptr, c.existe) << c.arquivo << ' ' << c.nome << ' ' << c.ano << ' ' << c.variante;
    }
    for (const char* nome : {"rcl", "pessoal", "pessoal-rcl"})
        EXPECT_EQ(secaoLayout(QStringLiteral("nacional"), QString::fromLatin1(nome), 2027),
                  secaoLayout(QStringLiteral("nacional"), QString::fromLatin1(nome), 2024))
            << nome;
    EXPECT_EQ(secaoLayout(QStringLiteral("SP"), QStringLiteral("pessoal"), 2031, QStringLiteral("agentes")),
              secaoLayout(QStringLiteral("SP"), QStringLiteral("pessoal"), 2024, QStringLiteral("agentes")));
    // Trailing blanks of a description are kept.
    const auto* rcl = secaoLayout(QStringLiteral("nacional"), QStringLiteral("rcl"), 2024);
    ASSERT_TRUE(rcl);
    EXPECT_STREQ(rcl->linhas.front().descricao, "RECEITAS CORRENTES (I) ");
}

// The one table of which layout serves an exercise: each year 2019 to 2024
// its own, every later one the last.
TEST(LayoutsDados, EachExerciseIsServedByItsLayoutYearAndLaterOnesByTheLast)
{
    const std::pair<int, int> casos[] = {{2018, 0},    {2019, 2019}, {2020, 2020}, {2021, 2021}, {2022, 2022},
                                         {2023, 2023}, {2024, 2024}, {2025, 2024}, {2027, 2024}, {2040, 2024}};
    for (const auto& [exercicio, layout] : casos)
        EXPECT_EQ(anoDoLayout(exercicio), layout) << exercicio;
}

// What a slip in a data file would break: a sum whose target is no row of
// its section (its result would be lost), a code twice in one table, a
// kind the engine does not know. A formula may name a row a variant
// leaves out: it adds nothing.
TEST(LayoutsDados, SumsNameRowsOfTheirSection)
{
    for (const QString& a : arquivosLayout()) {
        for (const SecaoLayout* s : secoesLayout(a)) {
            std::set<int> codigos;
            for (const LinhaLayout& l : s->linhas) {
                const QString tipo = QString::fromLatin1(l.tipo);
                EXPECT_TRUE(tipo == u"SQL" || tipo == u"SOMA" || tipo == u"MES" || tipo == u"MANUAL")
                    << a.toStdString() << ' ' << l.codigo;
                if (tipo != u"MES") {
                    EXPECT_TRUE(codigos.insert(l.codigo).second) << a.toStdString() << " repeats " << l.codigo;
                }
            }
            for (const auto& [alvo, formula] : s->somas)
                EXPECT_TRUE(codigos.count(alvo)) << a.toStdString() << " sum into " << alvo << " = " << formula;
        }
    }
}
