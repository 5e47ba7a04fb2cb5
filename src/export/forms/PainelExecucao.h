#pragma once

#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QString>

#include "shell/config/ConfigContext.h"
#include "export/run/RunView.h"

namespace volda::ui {
class MessageDialogs;
}

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace volda::controls {
class TEvGauge;
}

namespace volda::exportrun {

// The run panel of the generation screens: the status label, the record and
// run progress bars, the per-file status list ("Arquivo Gerado", "Linhas",
// "Data", "Tamanho", "Arquivo Gerado em...") with its legend, the
// "Geração de Arquivos" and "Erros" pages, and the state of a run.
//
// Each screen arranges these widgets in its own layout, so they are made
// without a parent and belong to the screen once laid out.
class PainelExecucao {
public:
    struct Aparencia {
        // The states in the legend under the status list, in the order shown.
        std::vector<FileStatus> legenda;
    };

    explicit PainelExecucao(Aparencia aparencia);

    // Lays the status list and its legend out on `pagina`.
    QVBoxLayout* montaListaStatus(QWidget* pagina);
    void adicionaAbaGeracao(QTabWidget* abas);
    // The "Erros" page stays hidden until a check fails.
    void adicionaAbaErros(QTabWidget* abas);

    // Status list rows, numbered from 0 in the order added.
    int adicionaLinha(const QString& arquivo);
    void estadoLinha(int linha, FileStatus estado);
    void colunasLinha(int linha, const StatusRowColumns& colunas);
    // Opens the current row's file in the editor of BLOCO_NOTAS (Kolv.ini),
    // when both exist; any failure is swallowed (a look is a convenience).
    void abreArquivoDaLinha(const shell::ConfigContext& config) const;

    // The record bar repaints at most every 100 ms (always at its start and
    // end), so a long file does not spend its time painting.
    void progressoArquivo(qint64 posicao, qint64 maximo);
    void progressoGeral(int posicao, int maximo);

    // The "Erros" page opens at its first line.
    void mostraPagina(RunPage pagina);
    // Empties the error memo and hides its page again: a clean run shows no
    // empty "Erros" tab.
    void limpaErros();
    // Locks `bloqueados` while a run goes on.
    void setExecutando(bool executando);
    bool emExecucao() const { return m_executando; }
    // "Cancelar": seen by the run between files.
    void pedeCancelamento();
    bool cancelamentoPedido() const { return m_cancelar; }
    // The screen (or the main window around it) is closed while a run
    // writes: says so and offers "Cancelar"; `cancelando`: the run is
    // already stopping.
    void fechamentoDuranteExecucao(ui::MessageDialogs& dialogos, bool cancelando);
    void zeraCancelamento() { m_cancelar = false; }

    // Widgets, named as the run and the tests know them.
    QLabel* lblStatus = nullptr;
    controls::TEvGauge* gParte = nullptr;
    controls::TEvGauge* GTodos = nullptr;
    QWidget* tsGerador = nullptr;
    QTreeWidget* lstStatus = nullptr;
    QWidget* tsErro = nullptr;
    QPlainTextEdit* mErro = nullptr;

    // Set by the screen: the output folder edit the run writes to, the page
    // of the files to write (null: the generation page) and the commands
    // locked during a run.
    QLineEdit* pastaSaida = nullptr;
    QWidget* paginaArquivos = nullptr;
    std::vector<QWidget*> bloqueados;

private:
    Aparencia m_aparencia;
    QTabWidget* m_paginas = nullptr;
    QElapsedTimer m_ultimaPintura;
    bool m_executando = false;
    bool m_cancelar = false;
};

} // namespace volda::exportrun
