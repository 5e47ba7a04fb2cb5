// The 12-month annexes in an exercise with no posting yet: their windows
// reach back into last year, so January and June print last year's months
// of the window, and December (this exercise alone) has nothing to print.
// The personnel annex and the current net revenue give the same answer for
// the same months. The figures are those printed, worked out by hand from
// last year's postings (FixturePessoal.h).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>

#include "platform/report/ReportViewer.h"
#include "reports/annex/DependenciasAnexo.h"
#include "reports/personnel/ExecutaAnexoRgf1.h"
#include "reports/personnel/FixturePessoal.h"
#include "reports/rcl_annexes/ExecutaDemonstrativoRcl.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/ConfigContext.h"
#include "shell/config/KolvIni.h"
#include "shell/relatorios/RelatorioLinhaComando.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;

namespace {

class GuardaDocumento : public report::ReportViewer {
public:
    void show(const report::PageDocument& d, const report::ReportSettings&) override { docs.push_back(d); }
    std::vector<report::PageDocument> docs;
};

// The text printed right after the line whose text is `descricao`
// (its value), "<ausente>" when the line did not print.
QString valorImpresso(const report::PageDocument& doc, const QString& descricao)
{
    const QStringList t = doc.allTexts();
    for (int i = 0; i + 1 < t.size(); ++i) {
        if (t[i].trimmed() == descricao)
            return t[i + 1].trimmed();
    }
    return QStringLiteral("<ausente>");
}

// 2025 opens with no posting; 2024 (the hand-worked municipality, revenue
// and personnel) is last year's database beside it, where Kolv.ini looks.
class SemLancamentosTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_anterior = new test::FixtureDatabase();
        test::SemeiaMunicipioRgf1(*s_anterior, 2024, true);
        test::SemeiaPessoalRgf1(*s_anterior, 2024);
        test::FixtureDatabase::Options o;
        o.year = 2025;
        s_atual = new test::FixtureDatabase(o);
        test::SemeiaMunicipioRgf1(*s_atual, 2025, false);
        QDir().mkpath(s_anterior->root() + QStringLiteral("ARQ2025"));
        QFile::link(s_atual->path(), s_anterior->root() + QStringLiteral("ARQ2025/KOLV2025.FDB"));
    }
    static void TearDownTestSuite()
    {
        delete s_atual;
        delete s_anterior;
    }

    struct Saida {
        int codigo = -1;
        QString erro;
        QStringList avisos;
        std::vector<report::PageDocument> docs;
    };

    // Runs `nome` through the headless dispatch with its gate, the
    // annex computed as the headless entry computes it and printed into a
    // document kept for the test.
    Saida roda(const char* nome, const char* mes)
    {
        QTemporaryDir programa;
        GravaKolvIniLocal(programa.path(), 2025, s_anterior->root());
        QProcessEnvironment env;
        env.insert(QStringLiteral("APPDATA"), programa.path());
        const ConfigContext config = ConfigContext::forFolder(programa.path() + u'/', env);
        CredenciaisBanco credenciais;
        credenciais.usuario = QStringLiteral("SYSDBA");
        credenciais.senha = QStringLiteral("masterkey");
        test::RecordingMessageDialogs dialogs;
        Tdm dm(config, dialogs, credenciais);
        GuardaDocumento viewer;
        const QList<RelatorioHeadless> registro = {
            {QStringLiteral("pessoal"), QStringLiteral("pessoal"),
             [&](ContextoRelatorio& ctx) {
                 reports::pessoal::PedidoRgf1 pedido;
                 pedido.mes = ctx.opcoes.mes;
                 return reports::pessoal::ExecutaAnexoRgf1(
                     {reports::anexo::dependenciasSemJanela(ctx, {}), {}}, pedido, viewer);
             },
             {true, false, {}, {}}, reports::anexo::janelaTemValores},
            {QStringLiteral("rcl"), QStringLiteral("rcl"),
             [&](ContextoRelatorio& ctx) {
                 return reports::rcl::ExecutaDemonstrativoRcl(reports::anexo::dependenciasSemJanela(ctx, {}),
                                                              ctx.opcoes.mes, viewer);
             },
             {true, false, {}, {}}, reports::anexo::janelaTemValores},
        };
        OpcoesRelatorio o;
        o.nome = QString::fromLatin1(nome);
        o.mes = QString::fromLatin1(mes);
        o.pdf = programa.filePath(QStringLiteral("r.pdf"));
        Saida s;
        QString saida;
        QTextStream out(&saida), err(&s.erro);
        s.codigo = executaRelatorio(o, registro, dm, dialogs, out, err, {});
        err.flush();
        s.avisos = dialogs.texts();
        s.docs = std::move(viewer.docs);
        return s;
    }

    static inline test::FixtureDatabase* s_atual = nullptr;
    static inline test::FixtureDatabase* s_anterior = nullptr;
};

} // namespace

TEST_F(SemLancamentosTest, JanuaryAndJunePrintLastYearsMonthsOfTheWindowAndDecemberHasNothing)
{
    // (the line, its printed value), "" where the report has nothing.
    struct Caso {
        const char* relatorio;
        const char* mes;
        std::vector<std::pair<const char*, const char*>> impressos;
    };
    const Caso casos[] = {
        // February to December of 2024: pay 40 + 500 + 250 + 9,999 +
        // 1,000.05, employer 100; net of the indemnity (40) and 90 % of the
        // nursing floor's pay (900.05). Revenue: June and December's IPTU
        // and the amendment of March (deducted for the limits).
        {"pessoal",
         "01",
         {{"Vencimentos, Vantagens e Outras Despesas Variáveis", "11.789,05"},
          {"Obrigações Patronais", "100,00"},
          {"DESPESA BRUTA COM PESSOAL(I)", "11.889,05"},
          {"DESPESA LÍQUIDA COM PESSOAL (III) = (I-II)", "10.949,00"},
          {"RECEITA CORRENTE LÍQUIDA - RCL (IV)", "51.000,00"},
          {"RECEITA CORRENTE LÍQUIDA AJUSTADA PARA CÁLCULO DOS LIMITES DA DESPESA COM PESSOAL (V)", "50.000,00"}}},
        {"rcl", "01", {{"RECEITA CORRENTE LÍQUIDA (III) = (I - II)", "51.000,00"}}},
        // July to December of 2024: the August pay and December's IPTU.
        {"pessoal",
         "06",
         {{"Vencimentos, Vantagens e Outras Despesas Variáveis", "1.000,05"},
          {"Obrigações Patronais", "0,00"},
          {"DESPESA LÍQUIDA COM PESSOAL (III) = (I-II)", "100,00"},
          {"RECEITA CORRENTE LÍQUIDA - RCL (IV)", "20.000,00"}}},
        {"rcl", "06", {{"RECEITA CORRENTE LÍQUIDA (III) = (I - II)", "20.000,00"}}},
        {"pessoal", "12", {}},
        {"rcl", "12", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.relatorio) + ' ' + c.mes);
        const Saida s = roda(c.relatorio, c.mes);
        EXPECT_TRUE(s.avisos.isEmpty()) << s.avisos.join(u'\n').toStdString();
        if (c.impressos.empty()) {
            EXPECT_EQ(s.codigo, NadaARelatar);
            EXPECT_EQ(s.erro.trimmed(),
                      QStringLiteral("Não há receitas arrecadadas nem empenhos de 01/01/2025 a 31/12/2025: nada a imprimir."));
            EXPECT_TRUE(s.docs.empty());
            continue;
        }
        ASSERT_EQ(s.codigo, RelatorioGravado) << s.erro.toStdString();
        ASSERT_EQ(s.docs.size(), 1u);
        for (const auto& [linha, valor] : c.impressos)
            EXPECT_EQ(valorImpresso(s.docs[0], QString::fromUtf8(linha)), QString::fromUtf8(valor)) << linha;
    }
}
