#include "export/forms/PainelExecucao.h"

#include <algorithm>
#include <climits>

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/XPPalette.h"
#include "controls/forms/TEvGauge.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/config/Ambiente.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "export/forms/IconeEstado.h"
#include "export/forms/Nomeado.h"
#include "export/screen/EditorBlocoNotas.h"

namespace volda::exportrun {

namespace {

constexpr int kColunaCaminho = 4;
constexpr qint64 kIntervaloPinturaMs = 100;

QString LegendaEstado(FileStatus estado)
{
    switch (estado) {
    case FileStatus::Incorrect: return QStringLiteral("Dados incorretos no arquivo");
    case FileStatus::Written: return QStringLiteral("Gerado com Sucesso");
    case FileStatus::Writing: return QStringLiteral("Sendo Preenchido");
    case FileStatus::NothingFound: return QStringLiteral("Nenhuma Informação Encontrada");
    case FileStatus::NotAvailable: return QStringLiteral("Arquivo não disponível nesta versão");
    case FileStatus::NotWritten: return QStringLiteral("Não gerado");
    }
    return QString();
}

// Every run's bars in one look, the flat look's green bar on white (as the
// numbering's): the percentage in bold dark text reads over both parts.
controls::TEvGauge* barra(const char* nome)
{
    auto* g = nomeado(new controls::TEvGauge, nome);
    g->setGaugeStyle(controls::TEvGaugeStyle::gsBar);
    g->setAutoSize(false);
    g->setFixedHeight(16);
    g->setBoxColor(controls::xpColor(controls::XPColor::clProgressBar));
    g->setColor(controls::xpColor(controls::XPColor::clProgressBackground));
    QPalette pal = g->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    g->setPalette(pal);
    QFont f = g->font();
    f.setBold(true);
    g->setFont(f);
    g->setShowPercent(true);
    g->Initialize(0, 1);
    g->setProgress(0);
    return g;
}

} // namespace

PainelExecucao::PainelExecucao(Aparencia aparencia)
    : m_aparencia(std::move(aparencia))
{
    lblStatus = nomeado(new QLabel, "lblStatus");
    lblStatus->setStyleSheet(QStringLiteral("font-weight: bold; color: #004040;"));
    gParte = barra("gParte");
    GTodos = barra("GTodos");

    tsGerador = nomeado(new QWidget, "tsGerador");
    lstStatus = nomeado(new QTreeWidget, "lstStatus");
    lstStatus->setRootIsDecorated(false);
    lstStatus->setUniformRowHeights(true);
    lstStatus->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstStatus->setHeaderLabels({QStringLiteral("Arquivo Gerado"), QStringLiteral("Linhas"), QStringLiteral("Data"),
                                QStringLiteral("Tamanho"), QStringLiteral("Arquivo Gerado em...")});
    lstStatus->header()->resizeSection(0, 170);
    lstStatus->header()->resizeSection(1, 70);
    lstStatus->header()->resizeSection(2, 90);
    lstStatus->header()->resizeSection(3, 90);

    tsErro = nomeado(new QWidget, "tsErro");
    auto* le = new QVBoxLayout(tsErro);
    mErro = nomeado(new QPlainTextEdit, "mErro");
    mErro->setReadOnly(true);
    le->addWidget(mErro);
}

QVBoxLayout* PainelExecucao::montaListaStatus(QWidget* pagina)
{
    auto* v = new QVBoxLayout(pagina);
    v->addWidget(lstStatus, 1);
    auto* legenda = new QHBoxLayout;
    for (FileStatus estado : m_aparencia.legenda) {
        auto* img = new QLabel;
        img->setPixmap(IconeEstadoArquivo(estado).pixmap(14, 14));
        legenda->addWidget(img);
        legenda->addWidget(new QLabel(LegendaEstado(estado)));
        legenda->addSpacing(12);
    }
    legenda->addStretch(1);
    v->addLayout(legenda);
    return v;
}

void PainelExecucao::adicionaAbaGeracao(QTabWidget* abas)
{
    m_paginas = abas;
    abas->addTab(tsGerador, QStringLiteral("Geração de Arquivos"));
}

void PainelExecucao::adicionaAbaErros(QTabWidget* abas)
{
    m_paginas = abas;
    abas->addTab(tsErro, QStringLiteral("Erros"));
    abas->setTabVisible(abas->indexOf(tsErro), false);
}

int PainelExecucao::adicionaLinha(const QString& arquivo)
{
    auto* item = new QTreeWidgetItem(lstStatus, QStringList{arquivo});
    item->setIcon(0, IconeEstadoArquivo(FileStatus::Writing));
    lstStatus->scrollToItem(item);
    lstStatus->setCurrentItem(item);
    return lstStatus->topLevelItemCount() - 1;
}

void PainelExecucao::estadoLinha(int linha, FileStatus estado)
{
    QTreeWidgetItem* item = lstStatus->topLevelItem(linha);
    if (!item)
        return;
    item->setIcon(0, IconeEstadoArquivo(estado));
    if (estado == FileStatus::NotAvailable)
        item->setToolTip(0, LegendaEstado(estado));
    if (estado == FileStatus::NotWritten) {
        // The lines, date and size were of a file the folder does not hold.
        for (int coluna = 1; coluna < kColunaCaminho; ++coluna)
            item->setText(coluna, QString());
        item->setText(kColunaCaminho, LegendaEstado(estado));
        item->setToolTip(0, QStringLiteral("A geração parou antes deste arquivo ficar completo"));
    }
}

void PainelExecucao::colunasLinha(int linha, const StatusRowColumns& c)
{
    QTreeWidgetItem* item = lstStatus->topLevelItem(linha);
    if (!item)
        return;
    item->setText(1, QString::number(c.lines));
    item->setText(2, c.date);
    item->setText(3, c.size);
    item->setText(kColunaCaminho, c.path);
}

void PainelExecucao::abreArquivoDaLinha(const shell::ConfigContext& config) const
{
    try {
        const QTreeWidgetItem* item = lstStatus->currentItem();
        if (!item || item->columnCount() <= kColunaCaminho)
            return;
        const QString caminho = item->text(kColunaCaminho);
        if (shell::StrVazia(caminho) || !QFileInfo::exists(caminho))
            return;
        const QString editor = EditorBlocoNotas(config);
        if (!editor.isEmpty())
            shell::ExecutaPrograma(editor + QStringLiteral(" \"") + caminho + u'"');
    } catch (...) {
        // Opening a file for a look is a convenience; nothing to report.
    }
}

void PainelExecucao::progressoArquivo(qint64 posicao, qint64 maximo)
{
    const bool limite = posicao == 0 || posicao >= maximo;
    if (!limite && m_ultimaPintura.isValid() && m_ultimaPintura.elapsed() < kIntervaloPinturaMs)
        return;
    m_ultimaPintura.start();
    const int max = maximo > 0 ? int(std::min<qint64>(maximo, INT_MAX)) : 1;
    gParte->Initialize(0, max);
    gParte->setProgress(maximo > 0 ? int(std::min<qint64>(posicao, max)) : 0);
    gParte->repaint();
}

void PainelExecucao::progressoGeral(int posicao, int maximo)
{
    GTodos->Initialize(0, maximo > 0 ? maximo : 1);
    GTodos->setProgress(maximo > 0 ? posicao : 0);
    GTodos->repaint();
}

void PainelExecucao::mostraPagina(RunPage pagina)
{
    switch (pagina) {
    case RunPage::Files: m_paginas->setCurrentWidget(paginaArquivos ? paginaArquivos : tsGerador); break;
    case RunPage::Generation: m_paginas->setCurrentWidget(tsGerador); break;
    case RunPage::Errors:
        m_paginas->setTabVisible(m_paginas->indexOf(tsErro), true);
        m_paginas->setCurrentWidget(tsErro);
        // The errors are listed in the order found and the memo follows the
        // last line written: the page opens at the first of them.
        mErro->moveCursor(QTextCursor::Start);
        mErro->verticalScrollBar()->setValue(mErro->verticalScrollBar()->minimum());
        mErro->setFocus();
        break;
    }
}

void PainelExecucao::limpaErros()
{
    mErro->clear();
    if (m_paginas && m_paginas->indexOf(tsErro) >= 0)
        m_paginas->setTabVisible(m_paginas->indexOf(tsErro), false);
}

void PainelExecucao::setExecutando(bool executando)
{
    m_executando = executando;
    for (QWidget* w : bloqueados)
        w->setEnabled(!executando);
    m_ultimaPintura.invalidate();
}

void PainelExecucao::fechamentoDuranteExecucao(ui::MessageDialogs& dialogos, bool cancelando)
{
    if (cancelando) {
        dialogos.messageDlg(QStringLiteral("A geração dos arquivos está sendo cancelada. A janela pode ser "
                                           "fechada quando ela terminar."),
                            ui::DialogType::Information, ui::Button::Ok);
        return;
    }
    const ui::Button resposta = dialogos.messageDlg(
        QStringLiteral("Os arquivos estão sendo gerados: a janela só pode ser fechada quando a geração "
                       "terminar.\n\nCancelar a geração agora? Os arquivos da geração anterior ficam como estão."),
        ui::DialogType::Confirmation, ui::Button::Yes | ui::Button::No, ui::defaultNo());
    if (resposta == ui::Button::Yes)
        pedeCancelamento();
}

void PainelExecucao::pedeCancelamento()
{
    m_cancelar = true;
    QCoreApplication::processEvents();
}

} // namespace volda::exportrun
