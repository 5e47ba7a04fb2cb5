#include <gtest/gtest.h>

#include <set>

#include "reports/annex/LayoutsDados.h"
#include "reports/personnel/TDmMontaAnexoRgf1.h"
#include "reports/personnel/estados/CondicoesArquivo.h"

using namespace volda;
using namespace volda::reports;
using namespace volda::reports::pessoal;

namespace {

const anexo::SecaoLayout* condicoes(const QString& uf, int ano)
{
    return anexo::secaoLayout(uf, QStringLiteral("pessoal-condicoes"), ano);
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
// its layout, with one form record per section and no record of a kind
// the reader would pass over.
TEST(CondicoesArquivo, EveryStateLayoutHasItsConditions)
{
    const struct {
        const char* uf;
        int de;
        int ate;
    } estados[] = {{"GO", 2019, 2024}, {"MG", 2023, 2024}, {"RO", 2019, 2024},
                   {"MA", 2019, 2024}, {"PI", 2019, 2024}, {"TO", 2022, 2024}};
    for (const auto& c : estados) {
        for (int ano = c.de; ano <= c.ate; ++ano) {
            const auto* s = condicoes(QString::fromLatin1(c.uf), ano);
            ASSERT_NE(s, nullptr) << c.uf << ano;
            int formas = 0;
            for (const auto& r : s->registros) {
                EXPECT_TRUE(r.tipo == u"C" || r.tipo == u"F") << c.uf << ano << ' ' << r.tipo.toStdString();
                if (r.tipo != QStringLiteral("F"))
                    continue;
                ++formas;
                ASSERT_EQ(r.campos.size(), 4) << c.uf << ano;
                EXPECT_TRUE(r.campos[1] == u"0" || r.campos[1] == u"1") << c.uf << ano;
                EXPECT_TRUE(r.campos[2] == u"0" || r.campos[2] == u"1") << c.uf << ano;
                EXPECT_TRUE(r.campos[3] == u"filtro" || r.campos[3] == u"copia") << c.uf << ano;
            }
            EXPECT_EQ(formas, 1) << c.uf << ano;
        }
        EXPECT_EQ(condicoes(QString::fromLatin1(c.uf), c.ate + 1), nullptr) << c.uf;
    }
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
                if (r.tipo == QStringLiteral("C"))
                    linhas.insert(r.campos.value(0).toInt());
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
        const auto r = estados::condicaoDoArquivo(e, 16, c.atual,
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
    EXPECT_THROW(estados::condicaoDoArquivo(run(QStringLiteral("RO"), 2020, "C", "", true), 16, true),
                 std::logic_error);
}
