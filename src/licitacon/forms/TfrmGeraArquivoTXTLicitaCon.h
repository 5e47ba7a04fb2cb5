#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QElapsedTimer>
#include <QWidget>

#include "licitacon/forms/TFrmSelecaoLicit.h"
#include "licitacon/run/LicitaconView.h"
#include "licitacon/run/Preparation.h"
#include "shell/config/ConfigContext.h"
#include "shell/forms/VoldaForm.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;

namespace volda::controls {
class TEvDateEdit;
class TEvGauge;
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
// TdmLicitacon and shows what the run reports through LicitaconView. The run
// stays on this thread; while it goes on every other command is locked and
// the screen refuses to close.
class TfrmGeraArquivoTXTLicitaCon : public shell::VoldaForm<QWidget>, public LicitaconView {
    Q_OBJECT
public:
    using Pesquisa = std::function<std::optional<std::pair<QString, QString>>(QWidget* parent)>;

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
    void FormShow();
    void FormClose();
    void btnAbrirClick();
    void cbGeraLicitaconPorChange();
    void edEmpresaExit();
    void btnEntidadeClick();
    void edgrupoExit();
    void spGrupoClick();
    void btnGeraArqClick();
    void BitPararClick();
    void btnVisualizarClick();
    void lstStatusDblClick();
    void btnLiberarClick();

    bool emExecucao() const { return m_executando; }
    const RunSettings& settings() const { return m_settings; }
    // Splitter position of the file list, in percent of the page.
    int posicaoDivisor() const;
    void setPosicaoDivisor(int percent);

    // LicitaconView.
    void clearStatusRows() override;
    int addStatusRow(const QString& fileName) override;
    void setStatusRowState(int row, siapc::FileStatus status) override;
    void setStatusRowColumns(int row, const siapc::StatusRowColumns& columns) override;
    void setFileProgress(qint64 position, qint64 maximum) override;
    void setOverallProgress(int position, int maximum) override;
    void setStatusLabel(const QString& text) override;
    void setOutputFolderText(const QString& text) override;
    void clearErrorMemo() override;
    void appendErrorMemo(const QString& line) override;
    void showPage(siapc::RunPage page) override;
    void setRunning(bool running) override;
    void processEvents() override;
    bool cancelRequested() const override { return m_cancelar; }
    void resetCancel() override { m_cancelar = false; }
    void errorRowAdded() override;
    void setPrintErrorsVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaTela();
    QWidget* montaTopo();
    QWidget* montaPaginas();
    void mostraPainelPorGrupo(bool grupo);
    bool porGrupo() const;
    void relata(std::exception_ptr e);
    // The run request of the screen's fields as they stand.
    RunRequest pedido() const;

    Dependencias m_deps;
    std::unique_ptr<RunContext> m_ctx;
    RunSettings m_settings;
    QString m_painelErro;      // PNLERRO as read when the screen was shown
    bool m_cancelar = false;
    bool m_executando = false;
    bool m_mostrado = false;
    QElapsedTimer m_ultimaPintura;

public:
    // Widgets, named as the run and the tests know them.
    QLabel* pTitulo = nullptr;
    QLabel* lblStatus = nullptr;
    QLineEdit* edCaminho = nullptr;
    QToolButton* btnAbrir = nullptr;
    controls::TEvDateEdit* editfim = nullptr;
    QComboBox* cbGeraLicitaconPor = nullptr;
    QGroupBox* PAINELEMPRESA = nullptr;
    QLineEdit* edEmpresa = nullptr;
    QToolButton* btnEntidade = nullptr;
    QLabel* lblNome = nullptr;
    QGroupBox* PAINELGRUPO = nullptr;
    QLineEdit* edgrupo = nullptr;
    QToolButton* spGrupo = nullptr;
    QLabel* LBLGRUPO = nullptr;
    controls::TEvGauge* GTodos = nullptr;
    controls::TEvGauge* gParte = nullptr;
    QPushButton* btnGeraArq = nullptr;
    QPushButton* btnVisualizar = nullptr;
    QPushButton* BitParar = nullptr;
    QPushButton* btnLiberar = nullptr;
    QTabWidget* RzPageControl1 = nullptr;
    QWidget* tsGerador = nullptr;
    QWidget* tsErro = nullptr;
    QSplitter* RzSplitter1 = nullptr;
    QTreeWidget* lstStatus = nullptr;
    QTableWidget* DBGridLog = nullptr;
    QPlainTextEdit* mErro = nullptr;
};

} // namespace volda::licitacon
