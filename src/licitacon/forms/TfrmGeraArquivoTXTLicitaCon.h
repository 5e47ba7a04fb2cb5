#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QWidget>

#include "licitacon/forms/TFrmSelecaoLicit.h"
#include "licitacon/run/LicitaconView.h"
#include "licitacon/run/Preparation.h"
#include "shell/config/ConfigContext.h"
#include "export/forms/TelaExecucao.h"
#include "export/screen/SessaoTela.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace volda::controls {
class TEvDateEdit;
}
namespace volda::report {
class Report;
}
namespace volda::shell {
class Tdm;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::licitacon {

class RunContext;

// The LicitaCon export screen: end date, entity or group and folder; the run
// with its status list, error grid, progress bars and cancel; the printed
// list of problems. It holds no run logic: it hands its widgets' values to
// TdmLicitacon and shows what the run reports through the SIAPC screen's run
// panel. The run stays on this thread; while it goes on every other command
// is locked and the screen refuses to close.
class TfrmGeraArquivoTXTLicitaCon : public exportrun::TelaExecucao<LicitaconView> {
    Q_OBJECT
public:
    struct Dependencias {
        shell::Tdm& dm;
        ui::MessageDialogs& dialogs;
        shell::ConfigContext config;
        telemetry::GoogleAnalyticsProvider* telemetria = nullptr;
        // The application-wide handler for errors of a run or a button;
        // without it they are rethrown.
        std::function<void(std::exception_ptr)> relataErro;
        Pesquisa pesquisaEntidade;
        Pesquisa pesquisaGrupo;
        // Folder of "LOG_ERROS_VOLDRA.XML"; default: the program's folder.
        QString pastaLogErros;
        // Shows a report (the list of problems); default: the preview.
        std::function<void(report::Report&)> imprime;
        // The folder dialog; default: the platform's.
        std::function<QString(QWidget* parent)> escolhePasta;
        // Opens the search-and-unlock screen of sent procurements and
        // contracts for a scope, calling `antesDeMostrar` once the scope is
        // accepted; without it "Liberar Licitação/Contrato" stays disabled.
        using AbreSelecao = std::function<void(QWidget* parent, const EscopoSelecao& escopo,
                                               const std::function<void()>& antesDeMostrar)>;
        AbreSelecao abreSelecaoLicit;
    };

    explicit TfrmGeraArquivoTXTLicitaCon(Dependencias deps, QWidget* parent = nullptr);
    ~TfrmGeraArquivoTXTLicitaCon() override;

    // Handlers, public so that the window and tests can drive them.
    void FormShow() override;
    void FormClose() override;
    void btnAbrirClick();
    void cbGeraLicitaconPorChange();
    void btnGeraArqClick();
    void BitPararClick();
    void btnVisualizarClick();
    void lstStatusDblClick();
    void btnLiberarClick();

    const RunSettings& settings() const { return m_settings; }
    // Splitter position of the file list, in percent of the page.
    int posicaoDivisor() const;
    void setPosicaoDivisor(int percent);

    // LicitaconView, beyond the run panel's.
    void setRunning(bool running) override;
    void errorRowAdded() override;
    void setPrintErrorsVisible(bool visible) override;
    QString whereErrorsAreShown() const override;

private:
    void montaTela();
    QWidget* montaTopo();
    QWidget* montaPaginas();
    // The run request of the screen's fields as they stand.
    RunRequest pedido() const;

    Dependencias m_deps;
    // What it shares with the SIAPC screen's session: resolution on
    // opening, the owner's refusal, the lock while a run goes on.
    exportrun::SessaoTela m_sessao;
    std::unique_ptr<RunContext> m_ctx;
    RunSettings m_settings;
    QString m_painelErro;      // PNLERRO as read when the screen was shown

public:
    // Widgets, named as the run and the tests know them.
    QLineEdit* edCaminho = nullptr;
    QToolButton* btnAbrir = nullptr;
    controls::TEvDateEdit* editfim = nullptr;
    QComboBox* cbGeraLicitaconPor = nullptr;
    QPushButton* btnGeraArq = nullptr;
    QPushButton* btnVisualizar = nullptr;
    QPushButton* BitParar = nullptr;
    QPushButton* btnLiberar = nullptr;
    QTabWidget* RzPageControl1 = nullptr;
    QSplitter* RzSplitter1 = nullptr;
    QTableWidget* DBGridLog = nullptr;
};

} // namespace volda::licitacon
