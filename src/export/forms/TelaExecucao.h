#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTreeWidget>
#include <QWidget>

#include "platform/process/SinaisTermino.h"
#include "shell/forms/VoldaForm.h"
#include "export/forms/ComandosBloqueados.h"
#include "export/forms/EscolhaEntidade.h"
#include "export/forms/Nomeado.h"
#include "export/forms/PainelExecucao.h"

namespace volda::exportrun {

// Base of the generation screens. The screen is the run's view (RunView or a
// view built on it) and answers it with its run panel; the entity or group
// it runs for is chosen on its entity choice, under its title. It runs
// FormShow on its first show and refuses to close while a run goes on:
// closing then would pull the screen from under the run. The refusal says
// why and offers to cancel the run.
template <class View>
class TelaExecucao : public shell::VoldaForm<QWidget>,
                     public View,
                     protected PainelExecucao,
                     protected EscolhaEntidade {
    static_assert(std::is_base_of_v<RunView, View>);

public:
    using EscolhaEntidade::btnEntidade;
    using EscolhaEntidade::btnEntidadeClick;
    using EscolhaEntidade::edEmpresa;
    using EscolhaEntidade::edEmpresaExit;
    using EscolhaEntidade::edgrupo;
    using EscolhaEntidade::edgrupoExit;
    using EscolhaEntidade::LBLGRUPO;
    using EscolhaEntidade::lblNome;
    using EscolhaEntidade::PAINELEMPRESA;
    using EscolhaEntidade::PAINELGRUPO;
    using EscolhaEntidade::Pesquisa;
    using EscolhaEntidade::spGrupo;
    using EscolhaEntidade::spGrupoClick;
    using PainelExecucao::emExecucao;
    using PainelExecucao::GTodos;
    using PainelExecucao::gParte;
    using PainelExecucao::lblStatus;
    using PainelExecucao::lstStatus;
    using PainelExecucao::mErro;
    using PainelExecucao::tsErro;
    using PainelExecucao::tsGerador;

    // The screen's title band; its text is the screen's.
    QLabel* pTitulo = nullptr;

    virtual void FormShow() = 0;
    // The screen closes: what it keeps for the next opening.
    virtual void FormClose() {}

    // RunView.
    void clearStatusRows() override { lstStatus->clear(); }
    int addStatusRow(const QString& fileName) override { return adicionaLinha(fileName); }
    void setStatusRowState(int row, FileStatus status) override { estadoLinha(row, status); }
    void setStatusRowColumns(int row, const StatusRowColumns& c) override { colunasLinha(row, c); }
    void setFileProgress(qint64 position, qint64 maximum) override { progressoArquivo(position, maximum); }
    void setOverallProgress(int position, int maximum) override { progressoGeral(position, maximum); }
    void setStatusLabel(const QString& text) override { lblStatus->setText(text); }
    void setOutputFolderText(const QString& text) override { pastaSaida->setText(text); }
    void clearErrorMemo() override { limpaErros(); }
    void appendErrorMemo(const QString& line) override { mErro->appendPlainText(line); }
    void showPage(RunPage page) override { mostraPagina(page); }
    // The screen's own buttons, and the main window's commands around it.
    void setRunning(bool running) override
    {
        setExecutando(running);
        if (running)
            m_comandos.bloquear(this);
        else
            m_comandos.liberar();
    }
    void processEvents() override { QCoreApplication::processEvents(); }
    // A termination signal stops the run like the cancel button.
    bool cancelRequested() const override
    {
        return cancelamentoPedido() || platform::SinalTerminoRecebido() != 0;
    }
    void resetCancel() override { zeraCancelamento(); }

protected:
    // `relataErro`: the application-wide handler for errors of a run or a
    // button; without it they are rethrown.
    TelaExecucao(telemetry::GoogleAnalyticsProvider* telemetria, std::function<void(std::exception_ptr)> relataErro,
                 PainelExecucao::Aparencia aparencia, EscolhaEntidade::Dependencias escolha,
                 const EscolhaEntidade::Variante& variante, QWidget* parent)
        : shell::VoldaForm<QWidget>(telemetria, parent)
        , PainelExecucao(std::move(aparencia))
        , EscolhaEntidade(this, std::move(escolha), variante)
        , m_relataErro(std::move(relataErro))
    {
        pTitulo = nomeado(new QLabel, "pTitulo");
        pTitulo->setStyleSheet(QStringLiteral(
            "QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #008080, stop:1 black);"
            " color: white; font: bold 14pt 'Tahoma'; padding: 6px; }"));
    }

    void relata(std::exception_ptr e)
    {
        if (!m_relataErro)
            std::rethrow_exception(e);
        m_relataErro(e);
    }

    template <class F>
    void protegido(F&& f)
    {
        try {
            f();
        } catch (...) {
            relata(std::current_exception());
        }
    }

    // Only a real move to another control is an exit; a dialog or popup
    // taking the keyboard is not.
    static bool saidaDeCampo(const QEvent* e)
    {
        if (e->type() != QEvent::FocusOut)
            return false;
        const auto reason = static_cast<const QFocusEvent*>(e)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }

    bool mostrada() const { return m_mostrada; }

    // Leaving the entity or group code checks it.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (saidaDeCampo(e))
            protegido([&] { saidaDeCodigo(watched); });
        return shell::VoldaForm<QWidget>::eventFilter(watched, e);
    }

    void showEvent(QShowEvent* e) override
    {
        shell::VoldaForm<QWidget>::showEvent(e);
        if (!m_mostrada && !e->spontaneous()) {
            m_mostrada = true;
            protegido([this] { FormShow(); });
        }
    }

    void closeEvent(QCloseEvent* e) override
    {
        if (emExecucao()) {
            e->ignore();
            fechamentoDuranteExecucao(EscolhaEntidade::dialogos(), cancelRequested());
            return;
        }
        FormClose();
        shell::VoldaForm<QWidget>::closeEvent(e);
    }

private:
    std::function<void(std::exception_ptr)> m_relataErro;
    ComandosBloqueados m_comandos;
    bool m_mostrada = false;
};

} // namespace volda::exportrun
