// What the generation screen keeps and decides apart from its widgets: the
// folder and ticks it opens with, where last year's files come from, the
// counts of last year's tables and their labels, the import buttons an
// owner is offered, the gate of the own-register tabs, and when a run ends
// the program.
#include <gtest/gtest.h>

#include <functional>

#include <QDate>
#include <QDir>

#include "export/run/RunOutcome.h"
#include "shell/basedados/Tdm.h"
#include "siapc/run/PreviousYearTables.h"
#include "siapc/run/SessaoGeracao.h"
#include "siapc/RecordingRunView.h"
#include "support/TdmSuite.h"

using namespace volda;
using namespace volda::siapc;
using exportrun::RunOutcome;

namespace {

class Sessao : public volda::test::TdmSuite {
public:
    void SetUp() override
    {
        esvazia({"CADCLI", "TABEMPRESA", "VOLDA_PARAM"});
        db().exec("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2024', 'MUNICIPIO')");
        abreTdm();
    }
    SessaoGeracao nova() { return SessaoGeracao(*dm, dialogs, anterior); }

    PreviousYearTables anterior;
    volda::siapc::test::RecordingRunView view;
};

} // namespace

TEST_F(Sessao, OpensWithTheConfiguredFolderTickingEveryFileOnlyWhenThereIsOne)
{
    struct Case {
        const char* name;
        const char* insert;   // the general row, or none
        std::optional<QString> caminho;
        bool marcaTodos;
    };
    const Case cases[] = {
        {"folder configured", "insert into VOLDA_PARAM (TIPO, PATH_ARQUIVO_EXEC_UG) values ('C', '/dados/pad')",
         QStringLiteral("/dados/pad"), true},
        {"blank folder", "insert into VOLDA_PARAM (TIPO, PATH_ARQUIVO_EXEC_UG) values ('C', '  ')",
         QStringLiteral("  "), false},
        {"no general row", nullptr, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("delete from VOLDA_PARAM");
        if (c.insert)
            db().exec(c.insert);
        SessaoGeracao s = nova();
        const SessaoGeracao::Abertura a = s.abre(pastaPrograma());
        EXPECT_EQ(a.caminho, c.caminho);
        EXPECT_EQ(a.marcaTodos, c.marcaTodos);
        // A run's parameters carry the configured folders.
        EXPECT_EQ(s.completa(RunParams(), QStringLiteral("/log")).outputFolder, c.caminho.value_or(QString()));
        EXPECT_EQ(s.completa(RunParams(), QStringLiteral("/log")).errorLogFolder, QStringLiteral("/log"));
    }
}

// "N" reads last year's movements from tables: F7, whose controls wait for
// an entity on the activation that chose it; any other value: F8.
TEST_F(Sessao, ActivationChoosesWhereLastYearsFilesComeFrom)
{
    db().exec("insert into VOLDA_PARAM (TIPO, PATH_ARQUIVO_EXEC_UG, FORMA_IMPORTA_ARQAUX) values ('C', '/p', 'N')");
    SessaoGeracao tabelas = nova();
    tabelas.abre(pastaPrograma());
    EXPECT_EQ(tabelas.aoAtivar(), SessaoGeracao::Tecla::F7);
    EXPECT_FALSE(tabelas.controlesAnoAnteriorVisiveis());
    EXPECT_TRUE(tabelas.controlesAnoAnteriorVisiveis());   // F7 pressed later

    db().exec("update VOLDA_PARAM set FORMA_IMPORTA_ARQAUX = 'A'");
    SessaoGeracao arquivos = nova();
    arquivos.abre(pastaPrograma());
    EXPECT_EQ(arquivos.aoAtivar(), SessaoGeracao::Tecla::F8);
    EXPECT_TRUE(arquivos.controlesAnoAnteriorVisiveis());
}

// The owner typed, entity or group; a code that is not a number counts
// nothing and says last year has no movement.
TEST_F(Sessao, CountsLastYearOfTheOwnerTyped)
{
    SessaoGeracao s = nova();
    s.guardaContagens({1, 2, 3, 4, 5});
    EXPECT_FALSE(s.semMovimentoAnterior());
    EXPECT_EQ(s.textoContagem("BRUB_ANT", 2),
              QStringLiteral("BRUB_ANT - 3 Registro(s) (da própria geração, não importados)"));
    // BRUB_ANT alone is the run's own table: nothing was imported.
    s.guardaContagens({0, 0, 9, 0, 0});
    EXPECT_TRUE(s.semMovimentoAnterior());
    s.guardaContagens({1, 2, 3, 4, 5});

    struct Case {
        bool grupo;
        const char* codigo;
        const char* tipo;
        int cod;
        bool numero;
    };
    for (const Case& c : {Case{false, " 7 ", "E", 7, true}, Case{true, "10", "G", 10, true},
                          Case{false, "x", "E", 0, false}}) {
        SCOPED_TRACE(c.codigo);
        RunParams p;
        p.byGroup = c.grupo;
        (c.grupo ? p.groupCode : p.entityCode) = QString::fromLatin1(c.codigo);
        auto ctx = s.contexto(view, p);
        EXPECT_EQ(SessaoGeracao::donoDigitado(*ctx), c.numero);
        EXPECT_EQ(ctx->prep.TipoEntidade, QLatin1String(c.tipo));
        EXPECT_EQ(ctx->prep.CodGrpEnt, c.cod);
        s.guardaContagens({1, 1, 1, 1, 1});
        s.contaAnoAnterior(*ctx);
        EXPECT_TRUE(s.semMovimentoAnterior());   // nothing imported, or not a number
    }
}

// The counts' box: its title names last year, its labels stand at zero
// until counted and then show the counts kept, BRUB_ANT as the run's own.
TEST_F(Sessao, LabelsLastYearsCounts)
{
    EXPECT_EQ(SessaoGeracao::tituloAnoAnterior(QStringLiteral("2024 ")),
              QStringLiteral("Arquivos principais do exercício anterior : 2023"));
    EXPECT_EQ(SessaoGeracao::rotulosAntesDaContagem(),
              (SessaoGeracao::RotulosAnoAnterior{"BREC_ANT - 0 Registro(s)", "REC_ANT - 0 Registro(s)",
                                                 "BRUB_ANT - 0 Registro(s)", "BVER_ANT - 0 Registro(s)",
                                                 "BVMOVANT - 0 Registro(s)"}));
    SessaoGeracao s = nova();
    s.guardaContagens({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(s.rotulosContagem(),
              (SessaoGeracao::RotulosAnoAnterior{"BREC_ANT - 1 Registro(s)", "REC_ANT - 2 Registro(s)",
                                                 QStringLiteral("BRUB_ANT - 3 Registro(s) (da própria geração, "
                                                                "não importados)"),
                                                 "BVER_ANT - 4 Registro(s)", "BVMOVANT - 5 Registro(s)"}));
}

// A confirmed owner is offered the register files while none of its
// register rows were imported, and last year's files while none of its
// movements were (BRUB_ANT, the run's own table, is no import); once they
// were, the run reads last year from the tables. Other owners' rows count
// for nothing.
TEST_F(Sessao, OffersTheImportsOfWhatTheOwnerLacks)
{
    esvazia({"VOLDA_BRUB_ANT", "VOLDA_BVER_ANT", "VOLDA_FUNCAO"});
    const char* const brub = "insert into VOLDA_BRUB_ANT (EMPENHO, TIPO, CODENTGRP) values ('1', 'E', 1)";
    const char* const bver = "insert into VOLDA_BVER_ANT (CODRECEITA, CODORGAO, ESPECCONTABAL, TPNIVCONTA, "
                             "NUMNIVCONTA, CODCONTROLE, ESCRITURACAO, NATINFORMACAO, INDSUPFIN, TIPO, CODENTGRP) "
                             "values ('111', '01', 'CAIXA', 'A', '01', 'N', 'S', 'P', 'F', 'E', 1)";
    const char* const funcao = "insert into VOLDA_FUNCAO (FUNCANO, FUNCCOD, FUNCNOME, FUNCTIPO, FUNCCODENTGRP) "
                               "values (2023, '04', 'ADMINISTRACAO', 'E', 1)";
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        const char* entity;
        bool cadastros;
        bool movimentos;
    };
    const Case cases[] = {
        {"nothing imported", {}, "1", true, true},
        {"only the run's own BRUB_ANT", {brub}, "1", true, true},
        {"a movement imported", {brub, bver}, "1", true, false},
        {"a register row imported", {funcao}, "1", false, true},
        {"both imported", {bver, funcao}, "1", false, false},
        {"another entity's rows", {bver, funcao}, "2", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"VOLDA_BRUB_ANT", "VOLDA_BVER_ANT", "VOLDA_FUNCAO"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        for (const char* row : c.rows)
            db().exec(row);
        SessaoGeracao s = nova();
        RunParams p;
        p.entityCode = QString::fromLatin1(c.entity);
        auto ctx = s.contexto(view, p);
        const SessaoGeracao::OfertaAnoAnterior o = s.ofertaAnoAnterior(*ctx);
        EXPECT_EQ(o.cadastros, c.cadastros);
        EXPECT_EQ(o.movimentos, c.movimentos);
        EXPECT_EQ(s.impArqAntTabela(), !c.movimentos);
        EXPECT_EQ(s.semMovimentoAnterior(), c.movimentos);
        EXPECT_EQ(ctx->prep.CodGrpEnt, QString::fromLatin1(c.entity).toInt());
    }
}

// The register tabs act for the entity or group typed, stamping new rows
// with the exercise; without one the check says why and nothing acts.
TEST_F(Sessao, TheRegisterGateTakesTheOwnerTyped)
{
    SessaoGeracao s = nova();
    struct Case {
        bool grupo;
        const char* codigo;
        std::optional<IdentidadeCadastro> id;
        const char* mensagem;
    };
    const Case cases[] = {
        {false, " 7 ", IdentidadeCadastro{"E", 7, 2024}, nullptr},
        {true, "10", IdentidadeCadastro{"G", 10, 2024}, nullptr},
        {false, "", std::nullopt, "Informe a Entidade Contábil!"},
        {true, " ", std::nullopt, "Informe o Grupo de Entidade Contábil!"},
        {false, "x", std::nullopt, "Entidade Contábil x não encontrada!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codigo);
        dialogs.clear();
        RunParams p;
        p.byGroup = c.grupo;
        (c.grupo ? p.groupCode : p.entityCode) = QString::fromLatin1(c.codigo);
        auto ctx = s.contexto(view, p);
        const std::optional<IdentidadeCadastro> id = s.portaoCadastro(*ctx);
        ASSERT_EQ(id.has_value(), c.id.has_value());
        if (id) {
            EXPECT_EQ(id->tipoEntidade, c.id->tipoEntidade);
            EXPECT_EQ(id->codGrpEnt, c.id->codGrpEnt);
            EXPECT_EQ(id->ano, c.id->ano);
            EXPECT_TRUE(dialogs.shown().empty());
        } else {
            EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.mensagem)});
        }
    }
}

namespace {

// Last year's services that note what each import was asked for.
class ImportsNoted : public PreviousYearTables {
public:
    StepResult CarregaArquivosAuxiliares(RunContext& ctx) override { return note("auxiliares", ctx); }
    StepResult CarregaArquivosANT(RunContext& ctx) override { return note("ano anterior", ctx); }
    StepResult ExcluiArquivosANT(RunContext& ctx) override { return note("exclui", ctx); }
    QStringList calls;

private:
    StepResult note(const char* what, RunContext& ctx)
    {
        calls << QLatin1String(what) + u':' + ctx.prep.TipoEntidade + QString::number(ctx.prep.CodGrpEnt) + u':'
                     + ctx.prep.CNPJ;
        return {true, QString()};
    }
};

} // namespace

// The imports run for the owner typed, with its CNPJ; without an owner, or
// while a register is being edited, nothing is imported.
TEST_F(Sessao, LastYearsButtonsImportForTheOwnerTyped)
{
    db().exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO) values (1, 'PREFEITURA', '12.345.678/0001-90', 1)");
    ImportsNoted noted;
    SessaoGeracao s(*dm, dialogs, noted);
    struct Case {
        const char* name;
        const char* entity;
        bool podeSeguir;
        std::function<bool(SessaoGeracao&, RunContext&, bool)> press;
        QStringList calls;
    };
    const auto aux = [](SessaoGeracao& ss, RunContext& c, bool pode) {
        return ss.importaAuxiliares(c, [pode] { return pode; }).has_value();
    };
    const auto ant = [](SessaoGeracao& ss, RunContext& c, bool) { return ss.importaAnoAnterior(c).has_value(); };
    const auto exclui = [](SessaoGeracao& ss, RunContext& c, bool) { return ss.excluiAnoAnterior(c).ok; };
    const Case cases[] = {
        {"register files", "1", true, aux, {"auxiliares:E1:12345678000190"}},
        {"register files while editing", "1", false, aux, {}},
        {"register files without an owner", "", true, aux, {}},
        {"last year's files", "1", true, ant, {"ano anterior:E1:12345678000190"}},
        {"last year's files without an owner", "", true, ant, {}},
        {"removal: the code typed, no look-up", "5", true, exclui, {"exclui:E5:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        noted.calls.clear();
        RunParams p;
        p.entityCode = QString::fromLatin1(c.entity);
        auto ctx = s.contexto(view, p);
        EXPECT_EQ(c.press(s, *ctx, c.podeSeguir), !c.calls.isEmpty());
        EXPECT_EQ(noted.calls, c.calls);
    }
}

namespace {

// Last year's services whose imports answer as they are told.
class ImportsAnswering : public PreviousYearTables {
public:
    StepResult CarregaArquivosAuxiliares(RunContext&) override { return answer; }
    StepResult CarregaArquivosANT(RunContext&) override { return answer; }
    StepResult ExcluiArquivosANT(RunContext&) override { return answer; }
    StepResult answer;
};

} // namespace

// Each button of last year's data says how it went: the import's reason
// when it failed, its own sentence when it went well.
TEST_F(Sessao, LastYearsButtonsSayHowTheyWent)
{
    db().exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO) values (1, 'PREFEITURA', '12.345.678/0001-90', 1)");
    ImportsAnswering answering;
    SessaoGeracao s(*dm, dialogs, answering);
    RunParams p;
    p.entityCode = QStringLiteral("1");
    struct Case {
        const char* name;
        std::function<StepResult(RunContext&)> press;
        QString feito;
    };
    const Case cases[] = {
        {"register files", [&](RunContext& c) { return *s.importaAuxiliares(c, [] { return true; }); },
         QStringLiteral("Arquivos auxiliares carregados com sucesso!")},
        {"last year's files", [&](RunContext& c) { return *s.importaAnoAnterior(c); },
         QStringLiteral("Arquivos do ano anterior importados com sucesso!")},
        {"removal", [&](RunContext& c) { return s.excluiAnoAnterior(c); },
         QStringLiteral("Arquivos auxiliares do ano anterior excluidos com sucesso!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const StepResult& answer : {StepResult{true, QString()}, StepResult{false, QStringLiteral("Pasta vazia.")}}) {
            answering.answer = answer;
            auto ctx = s.contexto(view, p);
            const StepResult r = c.press(*ctx);
            EXPECT_EQ(r.ok, answer.ok);
            EXPECT_EQ(r.message, answer.ok ? c.feito : answer.message);
        }
    }
}

// "Arquivo BVMOVANT.TXT" acts on a run's preparation: the session runs the
// owner and the run's checks first, as a run and the headless entry do.
TEST_F(Sessao, TheMovementFileButtonRunsTheChecksOfARun)
{
    db().exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO) values (1, 'PREFEITURA', '12.345.678/0001-90', 1)");
    db().exec("insert into VOLDA_PARAM (TIPO, PATH_ARQUIVO_EXEC_UG, PATH_ARQUIVO_MGS_UG) values ('C', '/dados/pad',"
              " '/dados/mgs')");
    SessaoGeracao s = nova();
    s.abre(pastaPrograma());
    struct Case {
        const char* name;
        const char* entity;
        bool period;
        SessaoGeracao::Verificacao result;
    };
    const Case cases[] = {
        {"no entity typed", "", true, SessaoGeracao::Verificacao::SemDono},
        {"a check refuses (no period)", "1", false, SessaoGeracao::Verificacao::Recusada},
        {"every check passes", "1", true, SessaoGeracao::Verificacao::Aprovada},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunParams p;
        p.entityCode = QString::fromLatin1(c.entity);
        p.month = 3;
        if (c.period) {
            p.periodStart = QDate(2024, 3, 1);
            p.periodEnd = QDate(2024, 3, 31);
        }
        p.pad[int(PadItem::CTA_OPER)] = true;
        auto ctx = s.contexto(view, s.completa(p, QStringLiteral("/log")));
        EXPECT_EQ(SessaoGeracao::verificaParaAcao(*ctx), c.result) << view.memo.join(u'\n').toStdString();
        if (c.result == SessaoGeracao::Verificacao::Aprovada)
            EXPECT_EQ(ctx->prep.CNPJ, QStringLiteral("12345678000190"));
    }
}

// Only a run that went to its end without an error closes the program.
TEST(ClosesProgram, OnlyARunThatWentToItsEndWithoutAnError)
{
    struct Case {
        RunOutcome outcome;
        bool errorsLogged;
        bool closes;
    };
    const Case cases[] = {
        {RunOutcome::Success, false, true},        {RunOutcome::NothingToExport, false, true},
        {RunOutcome::Success, true, false},        {RunOutcome::ErrorsLogged, true, false},
        {RunOutcome::Cancelled, false, false},     {RunOutcome::Failed, false, false},
        {RunOutcome::Refused, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportrun::closesProgram(c.outcome, c.errorsLogged), c.closes) << int(c.outcome);
    SessaoGeracao::Execucao semDono;
    EXPECT_FALSE(semDono.encerra());
}
