#include <gtest/gtest.h>

#include <set>

#include "reports/annex/LayoutsDados.h"
#include "reports/personnel/TDmMontaAnexoRgf1.h"
#include "reports/personnel/estados/CondicoesArquivo.h"
#include "reports/personnel/estados/LayoutsEstaduais.h"

using namespace volda;
using namespace volda::reports;
using namespace volda::reports::pessoal;

namespace {

const anexo::SecaoLayout* condicoes(const QString& uf, int ano, const QString& variante = {})
{
    return anexo::secaoLayout(uf, QStringLiteral("pessoal-condicoes"), ano, variante);
}

// A run of the state's layout with the given scope and RO/PI parameters.
EstadoAnexoRgf1 run(const QString& uf, int ano, const char* escopo, const char* tipoUg, bool ligado)
{
    EstadoAnexoRgf1 e;
    e.uf = uf;
    e.anoExercicio = ano;
    e.layoutStn = QStringLiteral("N");
    e.mes = QStringLiteral("05");
    e.mesesAnoAnterior = QStringLiteral("06");
    e.anoRestos = ano - 1;
    e.tipoEntidade = QString::fromLatin1(escopo);
    e.tipoUg = QString::fromLatin1(tipoUg);
    e.filtroEmpresa = e.tipoEntidade == QStringLiteral("UG") ? kFiltroEmpresaUnidade : QString();
    e.filtroEmpresaBkp = e.filtroEmpresa;
    e.entidade = QStringLiteral("7");
    const QString s = ligado ? QStringLiteral("S") : QStringLiteral("N");
    e.irrf = s;
    e.pacs = s;
    e.verbas = s;
    if (ligado) {
        e.vinculosPacs2018 = {QStringLiteral("0101")};
        e.vinculosPiNovo = {QStringLiteral("0102")};
        e.vinculosPiAntigo = {QStringLiteral("0103"), QStringLiteral("0104")};
    }
    return e;
}

} // namespace

// Each state whose conditions are data has them for every exercise of
// its layout; a later exercise takes the last layout year's.
TEST(CondicoesArquivo, EveryStateLayoutHasItsConditions)
{
    const struct {
        const char* uf;
        int de;
        int ate;
        const char* variante; // SP's 2020 sections are by flag
    } estados[] = {{"GO", 2019, 2024, ""}, {"MG", 2023, 2024, ""}, {"RO", 2019, 2024, ""}, {"MA", 2019, 2024, ""},
                   {"PI", 2019, 2024, ""}, {"TO", 2022, 2024, ""}, {"RS", 2019, 2024, ""}, {"SP", 2019, 2024, "N"}};
    for (const auto& c : estados) {
        const QString uf = QString::fromLatin1(c.uf);
        for (int ano = c.de; ano <= c.ate; ++ano)
            EXPECT_NE(condicoes(uf, ano, QString::fromLatin1(c.variante)), nullptr) << c.uf << ano;
        EXPECT_EQ(condicoes(uf, c.ate + 3, QString::fromLatin1(c.variante)),
                  condicoes(uf, c.ate, QString::fromLatin1(c.variante)))
            << c.uf;
    }
}

// A record with a misspelt head, run word, form, mark, list or condition
// would be passed over or stop a run: every section of every state file
// is read with the state's switches, lists and forms. The first case of
// each kind of slip shows the check sees it.
TEST(CondicoesArquivo, EveryStateFileRecordIsSound)
{
    int estados = 0;
    for (const QString& uf : anexo::arquivosLayout()) {
        bool temCondicoes = false;
        for (int ano = 2000; ano <= 2040 && !temCondicoes; ++ano)
            temCondicoes = anexo::secaoLayout(uf, QStringLiteral("pessoal-condicoes"), ano) != nullptr;
        if (!temCondicoes)
            continue;
        ++estados;
        EXPECT_EQ(estados::verificaCondicoesEstado(uf).toStdString(), "") << uf.toStdString();
    }
    EXPECT_EQ(estados, 8);
}

// A slip in a record (an unknown switch, list or mark, a malformed
// condition) stops the run that reaches it: every row of every file is
// resolved for each scope, both sides of the window and the switches and
// lists on and off, so that each record is read under some run.
TEST(CondicoesArquivo, EveryRecordResolvesUnderEveryRun)
{
    const std::pair<const char*, const char*> escopos[] = {{"C", ""}, {"E", ""}, {"L", ""}, {"UG", "2"}, {"UG", "8"}};
    int consultas = 0;
    for (const QString& uf : anexo::arquivosLayout()) {
        for (int ano = 2017; ano <= 2027; ++ano) {
            const auto* s = condicoes(uf, ano);
            if (!s)
                continue;
            std::set<int> linhas;
            for (const auto& r : s->registros) {
                if (r.tipo != QStringLiteral("C"))
                    continue;
                for (const QString& codigo : r.campos.value(0).split(u' ', Qt::SkipEmptyParts))
                    linhas.insert(codigo.toInt()); // "*" reads as row 0

            }
            for (const auto& [escopo, tipoUg] : escopos) {
                for (const bool ligado : {false, true}) {
                    for (const char* forma : {"D", "R"}) {
                        EstadoAnexoRgf1 e = run(uf, ano, escopo, tipoUg, ligado);
                        e.pacsReDesp = QString::fromLatin1(forma);
                        for (const int linha : linhas) {
                            for (const bool atual : {true, false}) {
                                SCOPED_TRACE(QStringLiteral("%1 %2 linha %3 %4 %5 %6")
                                                 .arg(uf)
                                                 .arg(ano)
                                                 .arg(linha)
                                                 .arg(QString::fromLatin1(escopo))
                                                 .arg(ligado)
                                                 .arg(atual)
                                                 .toStdString());
                                ConsultaRgf1 q;
                                ASSERT_NO_THROW(q = TDmMontaAnexoRgf1::GetFiltro(e, linha, atual, QStringLiteral("<="),
                                                                                  QStringLiteral("05")));
                                consultas += q.vazia() ? 0 : 1;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(consultas, 1000);
}

// First match wins: RO's deductions follow their switches, and from 2021
// only last year's months take them.
TEST(CondicoesArquivo, RoSwitchesChooseTheRecord)
{
    struct Caso {
        int ano;
        bool ligado;
        bool atual;
        const char* contem;
    } casos[] = {
        {2020, true, true, "(Y.CODRE LIKE '1113.03.1%')"}, {2020, false, true, "(Y.CODRE LIKE '-1%')"},
        {2021, true, true, "(Y.CODRE LIKE '-1%')"},        {2021, true, false, "(Y.CODRE LIKE '1113.03.1%')"},
        {2024, true, false, "(X.CODRE LIKE '1113.03.1%')"},
    };
    for (const Caso& c : casos) {
        const EstadoAnexoRgf1 e = run(QStringLiteral("RO"), c.ano, "C", "", c.ligado);
        const auto r = estados::condicaoDoArquivo(e, 16, c.atual, 5,
                                                  {{{QStringLiteral("irrf"), c.ligado},
                                                    {QStringLiteral("pacs"), c.ligado},
                                                    {QStringLiteral("verbas"), c.ligado},
                                                    {QStringLiteral("pacs-receita"), false}},
                                                   {}});
        ASSERT_TRUE(r) << c.ano;
        EXPECT_EQ(r->forma, estados::CondicaoArquivo::Forma::Receita);
        EXPECT_TRUE((r->receita + r->deducao).contains(QLatin1String(c.contem))) << c.ano << ' ' << c.atual;
    }
    // The switches name words the run must supply.
    EXPECT_THROW(estados::condicaoDoArquivo(run(QStringLiteral("RO"), 2020, "C", "", true), 16, true, 5),
                 std::logic_error);
}
