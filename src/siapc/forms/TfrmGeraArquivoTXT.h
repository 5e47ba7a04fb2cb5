#pragma once

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QWidget>

#include "shell/config/ConfigContext.h"
#include "siapc/forms/AcoesBVMOVANT.h"
#include "export/forms/TelaExecucao.h"
#include "siapc/registros/DefinicaoCadastro.h"
#include "siapc/run/PreviousYearServices.h"
#include "siapc/run/RunParams.h"
#include "siapc/run/SessaoGeracao.h"
#include "siapc/run/RunFrameNames.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace volda::controls {
class TEvDateEdit;
}
namespace volda::shell {
class Tdm;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::siapc {

using exportrun::EscolhaEntidade;
using exportrun::PainelExecucao;
using exportrun::TelaExecucao;

class AbaCadastroProprio;
class CadastrosProprios;
class RunContext;

// The SIAPC generation screen: month, entity or group, the files to write,
// and the run with its status list, progress bars, error tab and cancel;
// also the tabs on which the entity's or group's own registers are kept.
// It holds no run logic: it copies its widgets into the run's parameters,
// calls the checks and the run driver of TdmPAD, and shows what the run
// reports through its run panel (TelaExecucao).
//
// The run stays on this thread: between files (and, throttled, while a
// file is written) the run lets the screen repaint and handle input, so
// "Cancelar" stops it after the current file. While a run goes on the
// screen refuses to close.
class TfrmGeraArquivoTXT : public TelaExecucao<RunView> {
    Q_OBJECT
public:
    struct Dependencias {
        shell::Tdm& dm;
        ui::MessageDialogs& dialogs;
        shell::ConfigContext config;
        telemetry::GoogleAnalyticsProvider* telemetria = nullptr;
        // Previous-year services; null: the counts of the imported tables.
        PreviousYearServices* anoAnterior = nullptr;
        // The application-wide handler for errors of a run or a button;
        // without it they are rethrown.
        std::function<void(std::exception_ptr)> relataErro;
        // Ends the program after a run that went to its end and recorded no
        // error; default: quit the event loop.
        std::function<void()> encerraPrograma;
        Pesquisa pesquisaEntidade;
        Pesquisa pesquisaGrupo;
        // Folder of "LOG_ERROS_VOLDRA.XML"; default: the program's folder.
        QString pastaLogErros;
        // Answers of "Arquivo BVMOVANT.TXT"; the button is disabled without them.
        AcoesBVMOVANT bvmovant;
    };

    explicit TfrmGeraArquivoTXT(Dependencias deps, QWidget* parent = nullptr);
    ~TfrmGeraArquivoTXT() override;

    // Handlers, public so that the window and tests can drive them.
    void FormShow() override;
    void FormClose() override;
    void FormActivate();
    void TeclaF7();
    void TeclaF8();
    void CboMesSIAPCChange();
    void ckTodosClick();
    void ckTodosMGSClick();
    void btnGeraArqClick();
    void btnPararClick();
    void lstStatusDblClick();
    void btnCarregarArquivoClick();
    void btnCarregarArquivoANTClick();
    void btnExcluiRegAntClick();
    void btnCarregarArquivoBMOVANTClick();
    void MostrarQtdeRegistrosAnt();

    // Own-register tabs. True while the edit panel of any of them is shown.
    bool VerificaPanelEdicao() const;
    // Panel key texts: "Função", "Orgão", "Programa", "ProjetoAtividade",
    // "Rubrica", "SubFunção", "UnidOrcam"; another text does nothing.
    void FechaPanel(const QString& panel);
    void DesabilitaBotoes(const QString& panel, bool habilita);
    AbaCadastroProprio* abaCadastro(CadastroProprio c) const { return m_abas[std::size_t(c)]; }
    CadastrosProprios& cadastrosProprios() { return *m_cadastros; }

    // The run's parameters as the widgets hold them now.
    RunParams parametrosDaTela() const;
    bool impArqAntTabela() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // With an own-register row being typed, asks first whether to save it,
    // as the other registers do: closing would drop it unseen.
    void closeEvent(QCloseEvent* event) override;
    // A valid entity or group opens its own registers and previous-year
    // counts.
    void entidadeConfirmada() override;
    void grupoConfirmado() override;

private:
    // After a valid entity or group: opens the own registers and, for the
    // new previous-year source, shows the import controls and counts. False
    // when the registers failed to open or the old source is configured.
    bool AtualizaAnoAnterior();
    void montaTela();
    QWidget* montaTopo();
    QWidget* montaPastas();
    QHBoxLayout* montaAnoAnterior();
    QWidget* montaPaginas();
    void gravaConfiguracao();
    std::unique_ptr<RunContext> novoContexto();
    void fixaTodos(QListWidget* lista, bool marcado);
    void montaAbasCadastro();
    // Opens the entity's or group's own registers and shows the tabs that
    // hold rows; false (nothing shown) when the entity check fails.
    bool abreCadastrosProprios(RunContext& ctx);
    // The entity gate of the register tabs: the session's, the focus sent
    // to the choice when it refuses.
    std::optional<IdentidadeCadastro> portaoCadastro();
    void mostraRotulosAnoAnterior(const SessaoGeracao::RotulosAnoAnterior& rotulos);
    // Says how a button of last year's data went; true when it went well.
    bool mostraPasso(const StepResult& r);
    AbaCadastroProprio* abaPorChave(const QString& panel) const;
    // With panels open, asks whether to save their rows: Yes confirms every
    // open panel, No cancels them, Cancel stays. True when the screen may
    // close; otherwise the first tab still in edit is shown.
    bool deixaCadastrosEmEdicao();

    Dependencias m_deps;
    std::unique_ptr<PreviousYearServices> m_anoAnteriorProprio;
    // What the screen keeps and decides apart from its widgets.
    std::unique_ptr<SessaoGeracao> m_sessao;
    std::unique_ptr<CadastrosProprios> m_cadastros;
    std::array<AbaCadastroProprio*, kCadastroProprioCount> m_abas{};

public:
    // Widgets, named as the run and the tests know them.
    QComboBox* CboMesSIAPC = nullptr;
    controls::TEvDateEdit* edIni = nullptr;
    controls::TEvDateEdit* edFim = nullptr;
    QGroupBox* RzGroupBox2 = nullptr;   // "Gerar PAD por:"
    QComboBox* cbGeraPadPor = nullptr;
    QLineEdit* edCaminho = nullptr;
    QToolButton* btnAbrir = nullptr;
    QGroupBox* gbArqAnt = nullptr;
    QLineEdit* edCaminhoAnt = nullptr;
    QToolButton* btnAbrirAnt = nullptr;
    QPushButton* btnGeraArq = nullptr;
    QPushButton* btnParar = nullptr;
    QPushButton* btnVisualizar = nullptr;
    QPushButton* btnArqAuxAnt = nullptr;
    QPushButton* btnCarregarArquivoBMOVANT = nullptr;
    QPushButton* btnCarregarArquivoAnoAnt = nullptr;
    QPushButton* btnExcluiRegAnt = nullptr;
    QGroupBox* GroupBoxArquivosAnt = nullptr;
    QLabel* BREC_ANTLabel = nullptr;
    QLabel* REC_ANTLabel = nullptr;
    QLabel* BRUB_ANTLabel = nullptr;
    QLabel* BVER_ANTLabel = nullptr;
    QLabel* BVMOVANTLabel = nullptr;
    QTabWidget* pgPrincipal = nullptr;
    QWidget* tsArquivo = nullptr;
    QCheckBox* ckTodos = nullptr;
    QCheckBox* ckTodosMGS = nullptr;
    QListWidget* ckItens = nullptr;
    QListWidget* ckItensMGS = nullptr;
};

} // namespace volda::siapc
