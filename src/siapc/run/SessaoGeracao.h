#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "export/run/RunOutcome.h"
#include "export/screen/SessaoTela.h"
#include "siapc/registros/CadastrosProprios.h"
#include "siapc/run/PreviousYearServices.h"
#include "siapc/run/RunContext.h"
#include "siapc/run/RunParams.h"

namespace volda::shell {
class Tdm;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::siapc {

// What the SIAPC generation screen keeps between its events and decides
// from them, apart from its widgets: besides what both generation screens
// share (SessaoTela), the run values of the parameter table, the configured
// folders, how last year's files are imported, the counts of last year's
// tables and their labels, the gate of the own-register tabs, and the run
// a button starts with the checks it runs first. The screen hands it the
// values its widgets hold (RunParams) and shows what it says.
class SessaoGeracao : public exportrun::SessaoTela {
public:
    // The database is the data module's as it stands at each call (it
    // reconnects).
    SessaoGeracao(shell::Tdm& dm, ui::MessageDialogs& dialogs, PreviousYearServices& anoAnterior);

    // On opening: the run values and municipality lists (from the program's
    // folder). The folder to show, when the parameter table has a general
    // row; whether every PAD item starts ticked (a folder is configured).
    struct Abertura {
        std::optional<QString> caminho;
        bool marcaTodos = false;
    };
    Abertura abre(const QString& pastaPrograma);
    // The message shown on opening without a configured folder.
    static QString avisoSemCaminho();

    // On activation: last year's files come from tables (F7, their import
    // controls) when the parameter says "N", else from files (F8).
    enum class Tecla { F7, F8 };
    Tecla aoAtivar();
    // Whether F7 shows the import controls: not on the activation that
    // chose it, where they wait for an entity or group.
    bool controlesAnoAnteriorVisiveis();
    void usaTabelasAnoAnterior(bool tabelas) { m_impArqAntTabela = tabelas; }
    bool impArqAntTabela() const { return m_impArqAntTabela; }
    bool importaDeTabelas() const { return m_formaImportaArqAux == u"N"; }

    // The screen's parameters completed with the configured folders and
    // the error log's folder.
    RunParams completa(RunParams params, const QString& pastaLogErros) const;
    // A context for a run or a button over those parameters.
    std::unique_ptr<RunContext> contexto(RunView& view, RunParams params) const;
    const QString& caminhoPadrao() const { return m_caminhoPadrao; }

    // The owner typed (kind and code) in `ctx`, without the messages of the
    // run's identity check; false when the code is not a number.
    static bool donoDigitado(RunContext& ctx);

    // Counts of last year's tables for the owner typed (zeros when the code
    // is not a number), kept for the labels.
    const PreviousYearCounts& contaAnoAnterior(RunContext& ctx);
    const PreviousYearCounts& contagens() const { return m_retorno; }
    void guardaContagens(const PreviousYearCounts& c) { m_retorno = c; }
    // No movement of last year imported for the owner.
    bool semMovimentoAnterior() const;
    static QString avisoSemMovimentoAnterior();
    // "BREC_ANT - 3 Registro(s)" for the count `i`.
    QString textoContagem(const char* nome, int i) const;
    // The labels of last year's counts in the screen's order (BREC_ANT,
    // REC_ANT, BRUB_ANT, BVER_ANT, BVMOVANT): all at zero until counted,
    // then the counts kept.
    using RotulosAnoAnterior = std::array<QString, 5>;
    static RotulosAnoAnterior rotulosAntesDaContagem();
    RotulosAnoAnterior rotulosContagem() const;
    // The title of the counts' box: last year of the exercise `mexer`.
    static QString tituloAnoAnterior(const QString& mexer);

    // An entity or group confirmed while last year's data come from tables:
    // the import buttons offered (the register files while none of the
    // owner's register rows were imported, last year's files while none of
    // its movements were, which then come from files), the counts kept.
    struct OfertaAnoAnterior {
        bool cadastros = false;
        bool movimentos = false;
    };
    OfertaAnoAnterior ofertaAnoAnterior(RunContext& ctx);

    // The gate of the own-register tabs: the entity or group typed, checked
    // as a run checks it (the check says why it refuses), and the exercise
    // a new row is stamped with; nothing without one.
    std::optional<IdentidadeCadastro> portaoCadastro(RunContext& ctx) const;

    // The buttons of last year's data, for the owner in `ctx`: the
    // register files (once `podeSeguir` allows it: no register in edition),
    // last year's files, or the removal of what was imported. Nothing
    // (nullopt) without an owner or when not allowed; otherwise how it
    // went: the import's reason when it failed, else the sentence the
    // screen shows.
    std::optional<StepResult> importaAuxiliares(RunContext& ctx, const std::function<bool()>& podeSeguir);
    std::optional<StepResult> importaAnoAnterior(RunContext& ctx);
    StepResult excluiAnoAnterior(RunContext& ctx);

    // The generation button: the owner and the checks, then `antesDeGerar`
    // (the screen keeps its choices), the owner's contract column and the
    // run. Without an owner, or refused by a check, nothing runs (the
    // checks have said why).
    struct Execucao;
    // "Arquivo BVMOVANT.TXT": the owner and the checks of a run; when they
    // pass, ctx.prep holds the run's preparation for the action (Aprovada).
    enum class Verificacao { SemDono, Recusada, Aprovada };
    static Verificacao verificaParaAcao(RunContext& ctx);
    struct Execucao {
        enum class Fim { SemDono, Recusada, Executada } fim = Fim::SemDono;
        exportrun::RunOutcome resultado = exportrun::RunOutcome::Refused;
        bool comErros = false;
        // The screen closes the program after it.
        bool encerra() const { return fim == Fim::Executada && exportrun::closesProgram(resultado, comErros); }
    };
    Execucao gera(RunContext& ctx, const std::function<void()>& antesDeGerar);

private:
    PreviousYearServices& m_anoAnterior;
    RunSettings m_settings;
    QString m_caminhoPadrao;       // CaminhoPadraodoArquivo
    QString m_formaImportaArqAux;  // FORMA_IMPORTA_ARQAUX
    bool m_naAbertura = false;     // between activation and its F7
    PreviousYearCounts m_retorno{};
    bool m_impArqAntTabela = false;
};

} // namespace volda::siapc
