// What the headless dispatch refuses before a report runs, and the exit
// status it answers: options a report does not take, an unknown entity, a
// scope without its entity, a period without data.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/annex/DependenciasAnexo.h"
#include "reports/rcl_annexes/ExecutaDemonstrativoRcl.h"
#include "reports/rcl_annexes/FixtureAnexos.h"
#include "reports/rcl_annexes/anexos/RelatoriosConstitucionaisHeadless.h"
#include "reports/rcl_annexes/anexos/TdmRelEnsino.h"
#include "reports/rcl_annexes/rgf/RelatoriosRgfHeadless.h"
#include "reports/rcl_annexes/forms/TelasDeTeste.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/VoldaParam.h"
#include "shell/relatorios/RelatorioLinhaComando.h"

using namespace volda;
using namespace volda::shell;
using test::MunicipioTest;

namespace {

const OpcoesAceitas kEscopoRgf{false, false, {"executivo", "legislativo", "rpps"}, {}};
const OpcoesAceitas kMesEEntidade{true, true, {}, {}};
const OpcoesAceitas kPessoal{true, true, {"consolidado", "executivo", "legislativo", "unidade"}, "unidade"};
const OpcoesAceitas kMesExigido{true, false, {}, {}, true};

struct Execucao {
    int codigo = -1;
    QString erro;
    int chamadas = 0;
};

Execucao roda(test::Telas& t, const OpcoesRelatorio& o, std::function<bool()> corpo = [] { return true; })
{
    Execucao e;
    const QList<RelatorioHeadless> registro = {
        {"rgf7", "restos", [&](ContextoRelatorio&) { ++e.chamadas; return corpo(); }, kEscopoRgf},
        {"ensino", "ensino", [&](ContextoRelatorio&) { ++e.chamadas; return corpo(); }, kMesEEntidade},
        {"pessoal", "pessoal", [&](ContextoRelatorio&) { ++e.chamadas; return corpo(); }, kPessoal},
        {"rcl", "rcl", [&](ContextoRelatorio&) { ++e.chamadas; return corpo(); }, kMesExigido},
    };
    QString saida;
    QTextStream out(&saida);
    QTextStream err(&e.erro);
    e.codigo = executaRelatorio(o, registro, *t.dm, t.dialogs, out, err, {});
    return e;
}

OpcoesRelatorio opcoes(const char* nome, const char* mes = "", const char* entidade = "", const char* escopo = "")
{
    OpcoesRelatorio o;
    o.nome = QString::fromLatin1(nome);
    o.mes = QString::fromLatin1(mes);
    o.entidade = QString::fromLatin1(entidade);
    o.escopo = QString::fromLatin1(escopo);
    o.pdf = QStringLiteral("/tmp/nao-gravado.pdf");
    return o;
}

// What one run of the dispatch gave: its status, its error output, the
// notices shown and whether the PDF was written.
struct Saida {
    int codigo = -1;
    QString erro;
    QStringList avisos;
    bool gravado = false;
};

// Runs `o` into `pdf` through `registro` on a data module of its own, whose
// Kolv.ini names `exercicio` (0: the fixture's).
Saida executaEm(test::FixtureDatabase& db, int exercicio, OpcoesRelatorio o, const QString& pdf,
                const QList<RelatorioHeadless>& registro)
{
    Saida s;
    o.pdf = pdf;
    QString saida;
    QTextStream out(&saida);
    QTextStream err(&s.erro);
    {
        test::Telas t(db, exercicio);
        s.codigo = executaRelatorio(o, registro, *t.dm, t.dialogs, out, err, {});
        s.avisos = t.dialogs.texts();
    }
    err.flush();
    const QFileInfo f(pdf);
    s.gravado = f.exists() && f.size() > 0;
    return s;
}

} // namespace

TEST_F(MunicipioTest, HeadlessReportsRefuseWhatTheyDoNotTakeAndTellWhenThereIsNothingToReport)
{
    test::Telas t(db());
    struct Caso {
        OpcoesRelatorio o;
        int codigo;
        const char* mensagem;  // the start of what `err` says; "" for nothing
        bool roda;
    } casos[] = {
        {opcoes("rgf7", "05"), OpcaoErrada,
         "O relatório rgf7 não aceita --mes. Este relatório aceita: --escopo executivo|legislativo|rpps.", false},
        {opcoes("ensino", "", "", "legislativo"), OpcaoErrada,
         "O relatório ensino não aceita --escopo. Este relatório aceita: --mes, --entidade.", false},
        {opcoes("rgf7", "", "", "unidade"), OpcaoErrada, "O relatório rgf7 não aceita --escopo unidade.", false},
        {opcoes("pessoal", "", "1", "consolidado"), OpcaoErrada,
         "O relatório pessoal aceita --entidade só com --escopo unidade.", false},
        {opcoes("pessoal", "", "", "unidade"), OpcaoErrada, "O escopo unidade pede a entidade", false},
        {opcoes("ensino", "", "9"), RelatorioRecusado, "Entidade Contábil 9 não encontrada!", false},
        {opcoes("ensino", "", "x"), OpcaoErrada, "Entidade inválida: x", false},
        {opcoes("rgf7", "", "", "rpps"), NadaARelatar,
         "Não há entidade de previdência (RPPS) cadastrada: nada a imprimir no escopo rpps.", false},
        {opcoes("rgf7", "", "", "legislativo"), RelatorioGravado, "", true},
        {opcoes("ensino", "06", "1"), RelatorioGravado, "", true},
        {opcoes("pessoal", "12", "1", "unidade"), RelatorioGravado, "", true},
        {opcoes("outro"), OpcaoErrada, "Relatório desconhecido: outro", false},
        {opcoes("rcl"), OpcaoErrada, "O relatório rcl pede o mês de referência: informe --mes MM.", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.o.nome + u' ' + c.o.mes + u' ' + c.o.entidade + u' ' + c.o.escopo).toStdString());
        const Execucao e = roda(t, c.o);
        EXPECT_EQ(e.codigo, c.codigo) << e.erro.toStdString();
        if (*c.mensagem)
            EXPECT_TRUE(e.erro.startsWith(QString::fromUtf8(c.mensagem))) << e.erro.toStdString();
        else
            EXPECT_TRUE(e.erro.isEmpty()) << e.erro.toStdString();
        EXPECT_EQ(e.chamadas, c.roda ? 1 : 0);
    }

    // A report that finds nothing itself says so with the same status.
    const Execucao vazio = roda(t, opcoes("ensino"), []() -> bool {
        throw SemDadosRelatorio(QStringLiteral("Nada a imprimir."));
    });
    EXPECT_EQ(vazio.codigo, NadaARelatar);
    EXPECT_EQ(vazio.erro.trimmed(), QStringLiteral("Nada a imprimir."));
}

// The usage names, under each report, the options it takes and no other:
// --mes only where a month applies.
TEST(UsoRelatorio, ListsUnderEachReportTheOptionsItTakes)
{
    const auto nada = [](ContextoRelatorio&) { return true; };
    const QStringList linhas = usoRelatorio({{"rgf7", "restos", nada, kEscopoRgf},
                                             {"ensino", "ensino", nada, kMesEEntidade},
                                             {"pessoal", "pessoal", nada, kPessoal},
                                             {"fixo", "fixo", nada, {}},
                                             {"rcl", "rcl", nada, kMesExigido}})
                                   .split(u'\n');
    EXPECT_FALSE(linhas.first().contains(QStringLiteral("--mes")));
    const auto opcoesDe = [&](const char* nome) {
        for (int i = 0; i + 1 < linhas.size(); ++i)
            if (linhas[i].trimmed().startsWith(QString::fromLatin1(nome) + u' '))
                return linhas[i + 1].trimmed();
        return QString();
    };
    EXPECT_EQ(opcoesDe("rgf7"), QStringLiteral("[--escopo executivo|legislativo|rpps]"));
    EXPECT_EQ(opcoesDe("ensino"), QStringLiteral("[--mes MM] [--entidade N]"));
    EXPECT_EQ(opcoesDe("pessoal"), QStringLiteral("[--mes MM] [--entidade N (com --escopo unidade)] "
                                                  "[--escopo consolidado|executivo|legislativo|unidade]"));
    EXPECT_EQ(opcoesDe("fixo"), QStringLiteral("(sem opções)"));
    EXPECT_EQ(opcoesDe("rcl"), QStringLiteral("--mes MM"));
}

TEST_F(MunicipioTest, HeadlessReportOfAnExerciseWithoutDataIsNothingToReport)
{
    db().exec(QStringLiteral("UPDATE CADCLI SET MEXER = '2030'"));
    {
        test::Telas t(db());
        const Execucao e = roda(t, opcoes("ensino", "03"));
        EXPECT_EQ(e.codigo, NadaARelatar);
        EXPECT_EQ(e.erro.trimmed(),
                  QStringLiteral("Não há receitas arrecadadas nem empenhos de 01/01/2030 a 31/03/2030: nada a imprimir."));
        EXPECT_EQ(e.chamadas, 0);
    }
    db().exec(QStringLiteral("UPDATE CADCLI SET MEXER = '2024'"));
}

// "Nada a imprimir" follows the report's own figures: the cash, debt and
// guarantee annexes print in an exercise with balances but no revenue or
// commitment yet (every January), and a statement with no figure for an
// existing entity (education for the chamber) is refused as an empty
// period is, with no PDF left.
TEST_F(MunicipioTest, HeadlessReportPrintsWhenAnyOfItsFiguresHasAValue)
{
    // The executive's bank account, its balance carried from earlier
    // exercises (the cash book has no date filter).
    const QStringList caixa = {
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('1111119010000', 'BANCOS CONTA MOVIMENTO', 'A')",
        "INSERT INTO DESCON (CONTA, EMPRESA, BALCO_TCE) VALUES ('CX1', 1, '1111119010000')",
        "INSERT INTO DESCON_DETALHE (CONTA, CONTAD, BALCO_TCE, FONCODIGO) VALUES ('CX1', 1, '1111119010000', '0001')",
        "INSERT INTO ORDCAI (ID, CONTA, CONTAD, CREDI, DEBIT) VALUES (9001, 'CX1', 1, 45900000, 0)",
    };
    // A second legislative body with one commitment of the exercise and no
    // revenue, education or health figure (the fixture's chamber collects a
    // tax, which is a figure of the education base).
    const QStringList camara = {
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, ENDERECO) VALUES "
        "(3, 'CÂMARA DE VEREADORES', '33.333.333/0001-33', 2, 'RUA NOVA, 3')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, FUNCAO, SUBFUNCAO, FONCODIGO, FONRO, EXTRA) VALUES "
        "(901, 3, '01', '031', '0001', '0000', 'N')",
        "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC, SUBDESDOBRO) VALUES "
        "(901, 901, '2024-02-10', 80.00, '3.3.90.30.01', '01')",
    };
    for (const QString& sql : camara)
        db().exec(sql);
    const QStringList semCaixa = {
        "DELETE FROM ORDCAI WHERE ID = 9001",
        "DELETE FROM DESCON_DETALHE WHERE CONTA = 'CX1'",
        "DELETE FROM DESCON WHERE CONTA = 'CX1'",
        "DELETE FROM CONPLA_TCE WHERE BALCO = '1111119010000'",
    };
    const auto real = [](const char* nome, FuncaoRelatorio gera, OpcoesAceitas aceita, FuncaoRelatorio temValores = {}) {
        return RelatorioHeadless{QString::fromLatin1(nome), QString::fromLatin1(nome), std::move(gera),
                                 std::move(aceita), std::move(temValores)};
    };
    const QList<RelatorioHeadless> registro = {
        real("rgf3", anexos::relatorioRgf3Headless, kEscopoRgf, anexos::rgf3TemValores),
        real("rgf5", anexos::relatorioRgf5Headless, kEscopoRgf, anexos::rgf5TemValores),
        real("rgf6", anexos::relatorioRgf6Headless, kEscopoRgf, anexos::rgf6TemValores),
        real("rgf7", anexos::relatorioRgf7Headless, kEscopoRgf, anexos::rgf7TemValores),
        real("ensino", anexos::relatorioEnsinoHeadless, kMesEEntidade),
        real("fundeb", anexos::relatorioFundebHeadless, kMesEEntidade),
        real("saude", anexos::relatorioSaudeHeadless, kMesEEntidade),
    };
    struct Caso {
        const char* exercicio;
        bool comCaixa;
        OpcoesRelatorio o;
        int codigo;
        const char* mensagem;  // what `err` says; "" for nothing
    } casos[] = {
        // January of an exercise with cash only.
        {"2030", true, opcoes("rgf3"), RelatorioGravado, ""},
        {"2030", true, opcoes("rgf7"), RelatorioGravado, ""},
        // Balances of another power do not make this one's statement.
        {"2030", true, opcoes("rgf3", "", "", "legislativo"), NadaARelatar,
         "Não há receitas arrecadadas nem empenhos de 01/01/2030 a 31/12/2030: nada a imprimir."},
        // No guarantee nor credit operation: cash alone prints neither.
        {"2030", true, opcoes("rgf5"), NadaARelatar,
         "Não há receitas arrecadadas nem empenhos de 01/01/2030 a 31/12/2030: nada a imprimir."},
        {"2030", true, opcoes("rgf6"), NadaARelatar,
         "Não há receitas arrecadadas nem empenhos de 01/01/2030 a 31/12/2030: nada a imprimir."},
        {"2030", false, opcoes("rgf3"), NadaARelatar,
         "Não há receitas arrecadadas nem empenhos de 01/01/2030 a 31/12/2030: nada a imprimir."},
        // An entity with a commitment but no figure of these statements.
        {"2024", false, opcoes("ensino", "12", "3"), NadaARelatar,
         "A entidade 3 não tem valores do Anexo I - Educação de 01/01/2024 a 31/12/2024: nada a imprimir."},
        {"2024", false, opcoes("fundeb", "06", "3"), NadaARelatar,
         "A entidade 3 não tem valores do Anexo II - FUNDEB de 01/01/2024 a 30/06/2024: nada a imprimir."},
        // The consortium's lines are read whatever the entity: a period
        // before them.
        {"2024", false, opcoes("saude", "02", "3"), NadaARelatar,
         "A entidade 3 não tem valores do Anexo III - Saúde de 01/01/2024 a 29/02/2024: nada a imprimir."},
        {"2024", false, opcoes("fundeb", "06", "2"), NadaARelatar,
         "A entidade 2 não tem valores do Anexo II - FUNDEB de 01/01/2024 a 30/06/2024: nada a imprimir."},
        // The fixture's chamber: its tax is a figure of the education base.
        {"2024", false, opcoes("ensino", "12", "2"), RelatorioGravado, ""},
        // Ordinary runs.
        {"2024", false, opcoes("ensino", "12", "1"), RelatorioGravado, ""},
        {"2024", false, opcoes("ensino", "06"), RelatorioGravado, ""},
        {"2024", false, opcoes("saude", "12"), RelatorioGravado, ""},
        {"2024", true, opcoes("rgf3"), RelatorioGravado, ""},
        {"2024", false, opcoes("rgf7"), RelatorioGravado, ""},
    };
    QTemporaryDir pasta;
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE((QString::fromLatin1(c.exercicio) + u' ' + c.o.nome + u' ' + c.o.mes + u' ' + c.o.entidade + u' '
                      + c.o.escopo + (c.comCaixa ? QStringLiteral(" com caixa") : QString()))
                         .toStdString());
        db().exec(QStringLiteral("UPDATE CADCLI SET MEXER = '%1'").arg(QString::fromLatin1(c.exercicio)));
        for (const QString& sql : c.comCaixa ? caixa : semCaixa)
            db().exec(sql);
        const Saida r = executaEm(db(), 0, c.o, pasta.filePath(QStringLiteral("r%1.pdf").arg(++n)), registro);
        EXPECT_EQ(r.codigo, c.codigo) << r.erro.toStdString();
        EXPECT_EQ(r.erro.trimmed(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r.gravado, c.codigo == RelatorioGravado);
        for (const QString& sql : semCaixa)
            db().exec(sql);
    }
    db().exec(QStringLiteral("UPDATE CADCLI SET MEXER = '2024'"));
    db().exec(QStringLiteral("DELETE FROM DESPES WHERE PKEMP = 901"));
    db().exec(QStringLiteral("DELETE FROM DESDIS WHERE FICHA = 901"));
    db().exec(QStringLiteral("DELETE FROM TABEMPRESA WHERE EMPRESA = 3"));
}

// Without a window the councillors' inputs come from VOLDAPARAM.ini: a bad
// value is refused naming the key and the file, not a tab of a screen.
TEST_F(MunicipioTest, HeadlessCouncillorsReportNamesTheFileOfABadValue)
{
    test::Telas t(db());
    const QString arquivo = ArquivoVoldaParamCompartilhado(t.dm->contexto());
    QTemporaryDir pasta;
    OpcoesRelatorio o = opcoes("vereadores", "06");
    o.pdf = pasta.filePath(QStringLiteral("vereadores.pdf"));
    const QList<RelatorioHeadless> registro = {
        {"vereadores", "vereadores", anexos::relatorioVereadoresHeadless, kMesEEntidade}};
    struct Caso {
        const char* chave;
        const char* valor;
    } const casos[] = {{"QUADRO1_A", "1000,00;abc;"}, {"HABITANTES", "doze mil"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        ini::IniFile::writeValue(arquivo, "ANEXO_5", "QUADRO1_A", "");
        ini::IniFile::writeValue(arquivo, "ANEXO_5", "HABITANTES", "");
        ini::IniFile::writeValue(arquivo, "ANEXO_5", c.chave, c.valor);
        t.dialogs.clear();
        QString saida, erro;
        QTextStream out(&saida), err(&erro);
        EXPECT_NE(executaRelatorio(o, registro, *t.dm, t.dialogs, out, err, {}), RelatorioGravado);
        const QString texto = (t.dialogs.texts() + QStringList{saida, erro}).join(u'\n');
        EXPECT_TRUE(texto.contains(QString::fromLatin1(c.chave))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(arquivo)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("aba"))) << texto.toStdString();
        EXPECT_FALSE(QFileInfo::exists(o.pdf));
    }
    QFile::remove(arquivo);
}

// A figure the statement cannot compute is never printed: FUNDEB without
// last year's database (missing, or there and not readable) is refused
// naming it and the cause, on the error output and not as a notice; annex I
// does not need it. RREO annex IV of an entity without capital spending or
// credit operations has nothing to print. In an exercise with no posting
// yet, FUNDEB prints last year's block.
TEST_F(MunicipioTest, HeadlessFundebAndAnnexIVNeverPrintWhatTheyCannotCompute)
{
    const QString anterior = db().root() + QStringLiteral("ARQ2023/KOLV2023.FDB");
    const auto real = [](const char* nome, FuncaoRelatorio gera, FuncaoRelatorio temValores = {}) {
        return RelatorioHeadless{QString::fromLatin1(nome), QString::fromLatin1(nome), std::move(gera), kMesEEntidade,
                                 std::move(temValores)};
    };
    const QList<RelatorioHeadless> registro = {
        real("fundeb", anexos::relatorioFundebHeadless, anexos::fundebTemValores),
        real("ensino", anexos::relatorioEnsinoHeadless),
        real("anexo4", anexos::relatorioAnexo4Headless),
    };
    enum class Anterior { Ligado, Ausente, Danificado };
    struct Caso {
        int exercicio;
        Anterior base;
        OpcoesRelatorio o;
        int codigo;
        QString mensagem;  // what `err` says; "" for nothing
    } const casos[] = {
        {2024, Anterior::Ausente, opcoes("fundeb", "12"), RelatorioRecusado,
         anexos::SemBaseAnteriorFundeb(2023, anterior)},
        {2024, Anterior::Danificado, opcoes("fundeb", "12"), RelatorioRecusado,
         QStringLiteral("O arquivo %1 não é uma Base de Dados do Firebird ou está danificado !!! Os dados do ano "
                        "anterior não podem ser lidos agora.")
             .arg(anterior)},
        {2024, Anterior::Ligado, opcoes("fundeb", "12"), RelatorioGravado, ""},
        {2024, Anterior::Ausente, opcoes("ensino", "12"), RelatorioGravado, ""},
        {2024, Anterior::Ligado, opcoes("anexo4", "12", "2"), NadaARelatar,
         QStringLiteral("A entidade 2 não tem valores do Anexo IV - Operações de Crédito e Despesas de Capital de "
                        "01/01/2024 a 31/12/2024: nada a imprimir.")},
        {2024, Anterior::Ligado, opcoes("anexo4", "12", "1"), RelatorioGravado, ""},
        // 2025 has no posting; 2024 (the fixture) is last year.
        {2025, Anterior::Ligado, opcoes("fundeb", "01"), RelatorioGravado, ""},
        {2025, Anterior::Ligado, opcoes("fundeb", "01", "3"), NadaARelatar,
         QStringLiteral("A entidade 3 não tem receitas arrecadadas nem empenhos de 01/01/2025 a 31/01/2025: nada a "
                        "imprimir.")},
    };
    // The fixture is this exercise's database too when Kolv.ini names 2025.
    ASSERT_TRUE(LigaBanco(QStringLiteral("ARQ2025/KOLV2025.FDB")));
    db().exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, ENDERECO) VALUES "
                             "(3, 'CÂMARA DE VEREADORES', '33.333.333/0001-33', 2, 'RUA NOVA, 3')"));
    QTemporaryDir pasta;
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE((QString::number(c.exercicio) + u' ' + c.o.nome + u' ' + c.o.mes + u' ' + c.o.entidade
                      + u' ' + QString::number(int(c.base)))
                         .toStdString());
        QFile::remove(anterior);
        if (c.base == Anterior::Ligado) {
            ASSERT_TRUE(LigaBanco(QStringLiteral("ARQ2023/KOLV2023.FDB")));
        } else if (c.base == Anterior::Danificado) {
            QFile f(anterior);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("isto não é uma base de dados");
        }
        db().exec(QStringLiteral("UPDATE CADCLI SET MEXER = '%1'").arg(c.exercicio));
        const Saida r =
            executaEm(db(), c.exercicio, c.o, pasta.filePath(QStringLiteral("r%1.pdf").arg(++n)), registro);
        EXPECT_EQ(r.codigo, c.codigo) << r.erro.toStdString();
        EXPECT_EQ(r.erro.trimmed(), c.mensagem);
        EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(u'\n').toStdString();
        EXPECT_EQ(r.gravado, c.codigo == RelatorioGravado);
    }
    db().exec(QStringLiteral("UPDATE CADCLI SET MEXER = '2024'"));
    db().exec(QStringLiteral("DELETE FROM TABEMPRESA WHERE EMPRESA = 3"));
    QFile::remove(db().root() + QStringLiteral("ARQ2025/KOLV2025.FDB"));
    ASSERT_TRUE(LigaBanco(QStringLiteral("ARQ2023/KOLV2023.FDB")));
}

// A report that reads last year's database has no December text files to
// fall back on: a missing database is not announced as if they would be
// used (the report says what it lacks).
TEST_F(MunicipioTest, ReportsDoNotAnnounceTextFilesForAMissingLastYear)
{
    const QString anterior = db().root() + QStringLiteral("ARQ2023/KOLV2023.FDB");
    QFile::remove(anterior);
    {
        test::Telas t(db());
        EXPECT_THROW(t.dm->ConexaoAntSemArquivosTexto(), db::DbError);
        EXPECT_TRUE(t.dialogs.texts().isEmpty()) << t.dialogs.texts().join(u'\n').toStdString();
        // The exports, which do use them, still say so.
        EXPECT_THROW(t.dm->ConexaoAnt(), db::DbError);
        ASSERT_EQ(t.dialogs.texts().size(), 1);
        EXPECT_TRUE(t.dialogs.texts().first().contains(QStringLiteral("arquivos texto")));
    }
    ASSERT_TRUE(LigaBanco(QStringLiteral("ARQ2023/KOLV2023.FDB")));
}

// Without last year's database (and no values typed for its months) the
// current net revenue annexes are refused as FUNDEB is: one sentence on the
// error output naming the database where it was looked for, no notice on
// the standard output, no PDF.
TEST_F(MunicipioTest, HeadlessCurrentNetRevenueRefusesAMissingLastYearAsFundebDoes)
{
    const QString anterior = db().root() + QStringLiteral("ARQ2023/KOLV2023.FDB");
    const OpcoesAceitas soMes{true, false, {}, {}};
    const auto real = [&](const char* nome, bool (*gera)(ContextoRelatorio&, const report::DetailsLog&)) {
        return RelatorioHeadless{QString::fromLatin1(nome), QString::fromLatin1(nome),
                                 [gera](ContextoRelatorio& ctx) { return gera(ctx, {}); }, soMes,
                                 reports::anexo::janelaTemValores};
    };
    const QList<RelatorioHeadless> registro = {real("rcl", reports::rcl::relatorioRclHeadless),
                                               real("rcl-anexo", reports::rcl::relatorioRclAnexoHeadless)};
    QFile::remove(anterior);
    QTemporaryDir pasta;
    for (const char* nome : {"rcl", "rcl-anexo"}) {
        SCOPED_TRACE(nome);
        const Saida r = executaEm(db(), 0, opcoes(nome, "05"), pasta.filePath(QString::fromLatin1(nome) + ".pdf"),
                                  registro);
        EXPECT_EQ(r.codigo, RelatorioRecusado);
        EXPECT_EQ(r.erro.trimmed(),
                  reports::anexo::SemMesesAnoAnterior(2023, anterior,
                                                      QStringLiteral("o Demonstrativo da Receita Corrente Líquida")));
        EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(u'\n').toStdString();
        EXPECT_FALSE(r.gravado);
    }
    // FUNDEB's sentence is the same form.
    EXPECT_TRUE(anexos::SemBaseAnteriorFundeb(2023, anterior)
                    .startsWith(QStringLiteral("Não foi encontrada a Base de Dados do exercício de 2023 (%1): sem ela ")
                                    .arg(anterior)));
    ASSERT_TRUE(LigaBanco(QStringLiteral("ARQ2023/KOLV2023.FDB")));
}
