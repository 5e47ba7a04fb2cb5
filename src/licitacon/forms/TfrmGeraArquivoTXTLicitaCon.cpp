#include "licitacon/forms/TfrmGeraArquivoTXTLicitaCon.h"

#include <algorithm>
#include <climits>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/forms/TEvDateEdit.h"
#include "controls/forms/TEvGauge.h"
#include "export/run/Owner.h"
#include "export/run/RunSequence.h"
#include "export/run/SuiteFolders.h"
#include "licitacon/run/RelErros.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/run/TdmLicitacon.h"
#include "licitacon/screen/ConfiguracaoLicitacon.h"
#include "platform/report/forms/PreviewDialogViewer.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/basedados/ImprimeRelatorio.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/Ambiente.h"
#include "shell/config/VoldaParam.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "export/forms/Nomeado.h"
#include "shell/funcoes/Recusas.h"
#include "shell/forms/RecusaDatas.h"

namespace volda::licitacon {

namespace {

using exportrun::FileStatus;
using ui::DialogType;

using exportrun::nomeado;

QPushButton* botao(const char* nome, const QString& caption)
{
    auto* b = nomeado(new QPushButton(caption), nome);
    b->setMinimumHeight(30);
    return b;
}

QToolButton* pesquisa(const char* nome)
{
    auto* b = nomeado(new QToolButton, nome);
    b->setText(QStringLiteral("..."));
    return b;
}

exportrun::PainelExecucao::Aparencia AparenciaLicitacon()
{
    exportrun::PainelExecucao::Aparencia a;
    a.legenda = {FileStatus::Incorrect, FileStatus::Written, FileStatus::NothingFound, FileStatus::Writing,
                 FileStatus::NotWritten};
    return a;
}

// The code edits are narrower here, the entity panel shows until the stored
// choice is read, and only a group chosen in its search takes the focus.
const exportrun::EscolhaEntidade::Variante kEscolhaLicitacon{"cbGeraLicitaconPor", 60, false, u'\r',
                                                         exportrun::EscolhaEntidade::FocoAposPesquisa::Fica,
                                                         exportrun::EscolhaEntidade::FocoAposPesquisa::NoCodigoEscolhido};

} // namespace

TfrmGeraArquivoTXTLicitaCon::TfrmGeraArquivoTXTLicitaCon(Dependencias deps, QWidget* parent)
    : exportrun::TelaExecucao<LicitaconView>(deps.telemetria, deps.relataErro, AparenciaLicitacon(),
                                         {deps.dm, deps.dialogs, deps.pesquisaEntidade, deps.pesquisaGrupo},
                                         kEscolhaLicitacon, parent)
    , m_deps(std::move(deps))
    , m_sessao(m_deps.dm, m_deps.dialogs)
{
    setObjectName(QStringLiteral("frmGeraArquivoTXTLicitaCon"));
    setWindowTitle(QStringLiteral("Gerar Arquivos - LICITACON"));
    if (m_deps.pastaLogErros.isEmpty())
        m_deps.pastaLogErros = m_deps.config.pastaPrograma;
    if (!m_deps.imprime) {
        m_deps.imprime = [this](report::Report& r) {
            report::PreviewDialogViewer viewer(this);
            shell::ImprimeRelatorio(r, viewer);
        };
    }
    if (!m_deps.escolhePasta)
        m_deps.escolhePasta = [](QWidget* p) { return QFileDialog::getExistingDirectory(p); };
    m_ctx = std::make_unique<RunContext>(m_deps.dm.Conexao(), m_deps.dialogs, *this);
    montaTela();
}

TfrmGeraArquivoTXTLicitaCon::~TfrmGeraArquivoTXTLicitaCon() = default;

// ---------------------------------------------------------------- layout

void TfrmGeraArquivoTXTLicitaCon::montaTela()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(pTitulo);
    v->addWidget(montaTopo());
    v->addWidget(lblStatus);
    v->addWidget(montaPaginas(), 1);
    v->addWidget(GTodos);
    v->addWidget(gParte);

    auto* botoes = new QHBoxLayout;
    btnGeraArq = botao("btnGeraArq", QStringLiteral("Gerar Arquivos"));
    btnVisualizar = botao("btnVisualizar", QStringLiteral("Imprimir Erros"));
    BitParar = botao("BitParar", QStringLiteral("Cancelar"));
    btnLiberar = botao("btnLiberar", QStringLiteral("Liberar Licitação/Contrato"));
    btnLiberar->setEnabled(bool(m_deps.abreSelecaoLicit));
    for (QPushButton* b : {btnGeraArq, btnVisualizar, BitParar, btnLiberar})
        botoes->addWidget(b);
    botoes->addStretch(1);
    v->addLayout(botoes);
    pastaSaida = edCaminho;
    // While a run goes on only "Cancelar" answers.
    bloqueados = {btnGeraArq, btnVisualizar, edCaminho, btnAbrir, editfim,
                  cbGeraLicitaconPor, edEmpresa, btnEntidade, edgrupo, spGrupo};

    connect(btnGeraArq, &QPushButton::clicked, this, [this] { btnGeraArqClick(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
    connect(BitParar, &QPushButton::clicked, this, [this] { BitPararClick(); });
    connect(btnLiberar, &QPushButton::clicked, this, [this] { btnLiberarClick(); });
}

QWidget* TfrmGeraArquivoTXTLicitaCon::montaTopo()
{
    auto* topo = new QWidget;
    auto* h = new QHBoxLayout(topo);
    h->setContentsMargins(0, 0, 0, 0);

    auto* pasta = new QGroupBox(QStringLiteral(" Salvar Arquivos do LicitaCon em: "));
    auto* hp = new QHBoxLayout(pasta);
    edCaminho = nomeado(new QLineEdit, "edCaminho");
    btnAbrir = pesquisa("btnAbrir");
    hp->addWidget(edCaminho, 1);
    hp->addWidget(btnAbrir);
    h->addWidget(pasta, 3);

    auto* data = new QGroupBox(QStringLiteral("Data"));
    auto* hd = new QHBoxLayout(data);
    editfim = nomeado(new controls::TEvDateEdit, "editfim");
    editfim->setShowButton(true);
    shell::RecusaDatasComAviso(m_deps.dialogs, {{editfim, QStringLiteral("Data")}});
    hd->addWidget(editfim);
    h->addWidget(data);

    auto* por = new QGroupBox(QStringLiteral("Gerar LICITACON por:"));
    auto* hg = new QHBoxLayout(por);
    cbGeraLicitaconPor = seletorPor;
    hg->addWidget(cbGeraLicitaconPor);
    h->addWidget(por);
    h->addWidget(PAINELEMPRESA, 3);
    h->addWidget(PAINELGRUPO, 3);

    connect(btnAbrir, &QToolButton::clicked, this, [this] { btnAbrirClick(); });
    connect(cbGeraLicitaconPor, &QComboBox::currentIndexChanged, this, [this] { cbGeraLicitaconPorChange(); });
    return topo;
}

QWidget* TfrmGeraArquivoTXTLicitaCon::montaPaginas()
{
    RzPageControl1 = nomeado(new QTabWidget, "RzPageControl1");

    auto* lg = new QVBoxLayout(tsGerador);
    RzSplitter1 = nomeado(new QSplitter(Qt::Vertical), "RzSplitter1");

    auto* arquivos = new QWidget;
    montaListaStatus(arquivos)->setContentsMargins(0, 0, 0, 0);
    RzSplitter1->addWidget(arquivos);

    auto* erros = new QWidget;
    auto* le = new QVBoxLayout(erros);
    le->setContentsMargins(0, 0, 0, 0);
    auto* titulo = new QLabel(QStringLiteral("Loq de Erros - Arquivos Exportados"));
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    le->addWidget(titulo);
    DBGridLog = nomeado(new QTableWidget(0, 6), "DBGridLog");
    DBGridLog->setHorizontalHeaderLabels({QStringLiteral("..."), QStringLiteral("CODIGO"), QStringLiteral("ARQUIVO"),
                                          QStringLiteral("CHAVE"), QStringLiteral("ERRO"), QStringLiteral("SOLUÇÃO")});
    DBGridLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridLog->verticalHeader()->hide();
    DBGridLog->horizontalHeader()->resizeSection(0, 30);
    DBGridLog->horizontalHeader()->resizeSection(3, 260);
    DBGridLog->horizontalHeader()->resizeSection(4, 320);
    DBGridLog->horizontalHeader()->setStretchLastSection(true);
    // Rows alternate between two greens; the selected row is salmon.
    DBGridLog->setStyleSheet(QStringLiteral(
        "QTableWidget { background: rgb(226,241,241); alternate-background-color: rgb(184,220,220); color: black; }"
        " QTableWidget::item:selected { background: rgb(255,184,149); color: black; }"));
    DBGridLog->setAlternatingRowColors(true);
    le->addWidget(DBGridLog, 1);
    RzSplitter1->addWidget(erros);
    RzSplitter1->setChildrenCollapsible(true);
    lg->addWidget(RzSplitter1, 1);
    adicionaAbaGeracao(RzPageControl1);
    adicionaAbaErros(RzPageControl1);

    connect(lstStatus, &QTreeWidget::itemDoubleClicked, this, [this] { lstStatusDblClick(); });
    return RzPageControl1;
}

int TfrmGeraArquivoTXTLicitaCon::posicaoDivisor() const
{
    const QList<int> s = RzSplitter1->sizes();
    const int total = s.value(0) + s.value(1);
    return total > 0 ? int(std::lround(100.0 * s.value(0) / total)) : 100;
}

void TfrmGeraArquivoTXTLicitaCon::setPosicaoDivisor(int percent)
{
    const int total = std::max(RzSplitter1->height(), 100);
    const int top = total * std::clamp(percent, 0, 100) / 100;
    RzSplitter1->setSizes({top, total - top});
}

// ---------------------------------------------------------------- handlers

void TfrmGeraArquivoTXTLicitaCon::FormShow()
{
    pTitulo->setText(TituloLicitacon(m_deps.dm.AtualizaMexer()));

    const ConfiguracaoLicitacon cfg = LeConfiguracaoLicitacon(m_deps.config);
    edCaminho->setText(cfg.caminho);
    m_painelErro = cfg.painelErro;
    restauraEscolha(cfg.geraPor);
    // The error grid starts hidden.
    setPosicaoDivisor(100);

    m_sessao.resolveAoAbrir();
    m_settings = TdmLicitacon::loadGeneralSettings(m_deps.dm.Conexao());
    editfim->setDateText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

void TfrmGeraArquivoTXTLicitaCon::FormClose()
{
    ConfiguracaoLicitacon cfg;
    // The grid closed (no error this time) is no choice of the user's: the
    // position chosen before stays.
    const int posicao = posicaoDivisor();
    cfg.painelErro = posicao < 100 ? QString::number(posicao) : m_painelErro;
    cfg.geraPor = cbGeraLicitaconPor->currentText();
    cfg.caminho = edCaminho->text();
    GravaConfiguracaoLicitacon(m_deps.config, cfg);
}

void TfrmGeraArquivoTXTLicitaCon::cbGeraLicitaconPorChange()
{
    mostraPainelPorGrupo(porGrupo());
}

void TfrmGeraArquivoTXTLicitaCon::btnAbrirClick()
{
    const QString pasta = m_deps.escolhePasta(this);
    if (!pasta.isEmpty())
        edCaminho->setText(pasta.endsWith(u'/') ? pasta : pasta + u'/');
}

void TfrmGeraArquivoTXTLicitaCon::btnGeraArqClick()
{
    if (emExecucao())
        return;
    mErro->clear();
    const exportrun::SessaoTela::Travada travada(*this);
    try {
        db::Connection& conexao = m_deps.dm.Conexao();
        const bool grupo = porGrupo();
        const QString codigo = (grupo ? edgrupo : edEmpresa)->text().trimmed();
        if (const std::optional<QString> recusa = m_sessao.recusaDono(grupo, codigo)) {
            shell::Mensagem(m_deps.dialogs, *recusa, DialogType::Information);
            (grupo ? edgrupo : edEmpresa)->setFocus();
            return;
        }
        // The entity's or group's own row may choose the contract number;
        // without one the previous choice stays.
        if (const auto c = exportrun::parseCode(codigo))
            TdmLicitacon::applyOwnContract(conexao, grupo, *c, m_settings);

        DBGridLog->setRowCount(0);
        m_painelErro = LeConfiguracaoLicitacon(m_deps.config).painelErro;
        const auto prep = TdmLicitacon::TEM_ERRO(*m_ctx, pedido());
        if (!prep) {
            showPage(exportrun::RunPage::Errors);
            return;
        }
        TdmLicitacon::GERA_LICITACON(*m_ctx, *prep);
    } catch (...) {
        // A database or file error before the run is told as one in it.
        if (!exportrun::reportStopBeforeRun(m_ctx->dialogs(), m_deps.pastaLogErros, std::current_exception()))
            relata(std::current_exception());
    }
}

RunRequest TfrmGeraArquivoTXTLicitaCon::pedido() const
{
    RunRequest req;
    req.endDateText = editfim->DateText();
    req.byGroup = porGrupo();
    req.entityCode = edEmpresa->text();
    req.groupCode = edgrupo->text();
    req.folder = edCaminho->text();
    req.errorLogFolder = m_deps.pastaLogErros;
    try {
        req.sharedIniPath = shell::ArquivoVoldaParamCompartilhado(m_deps.config);
    } catch (const std::exception&) {
        // Without the shared data folder the choice is not remembered.
    }
    req.kolvIni = exportrun::kolvIniFiles(m_deps.config);
    req.settings = m_settings;
    req.ifSentRecordsLost = SentRecordsLost::Ask;   // the user answers, default "Não"
    return req;
}

void TfrmGeraArquivoTXTLicitaCon::btnLiberarClick()
{
    if (emExecucao() || !m_deps.abreSelecaoLicit)
        return;
    const bool grupo = porGrupo();
    QLineEdit* codigo = grupo ? edgrupo : edEmpresa;
    if (codigo->text().trimmed().isEmpty()) {
        shell::MostraRecusa(m_deps.dialogs,
                            shell::RecusaCampoVazio(grupo ? QStringLiteral("o Grupo de Entidade Contábil")
                                                          : QStringLiteral("a Entidade Contábil")));
        codigo->setFocus();
        return;
    }
    try {
        // The pre-run checks run first, as for a run; their failures go to
        // the error memo.
        m_deps.abreSelecaoLicit(this, EscopoSelecao{grupo, edEmpresa->text(), edgrupo->text()}, [this] {
            DBGridLog->setRowCount(0);
            TdmLicitacon::TEM_ERRO(*m_ctx, pedido());
        });
    } catch (...) {
        relata(std::current_exception());
    }
}

void TfrmGeraArquivoTXTLicitaCon::BitPararClick()
{
    pedeCancelamento();
}

void TfrmGeraArquivoTXTLicitaCon::btnVisualizarClick()
{
    if (mErro->toPlainText().isEmpty()) {
        shell::Mensagem(m_deps.dialogs, QStringLiteral("Nenhuma Erro foi Encontrada."), DialogType::Information);
        return;
    }
    try {
        RelErros rel(RelErros::cabecalhoDaEntidade(m_deps.dm.Conexao()), mErro->toPlainText().split(u'\n'));
        m_deps.imprime(rel.relatorio());
    } catch (...) {
        relata(std::current_exception());
    }
}

void TfrmGeraArquivoTXTLicitaCon::lstStatusDblClick()
{
    abreArquivoDaLinha(m_deps.config);
}

// ---------------------------------------------------------------- LicitaconView

void TfrmGeraArquivoTXTLicitaCon::setRunning(bool running)
{
    exportrun::TelaExecucao<LicitaconView>::setRunning(running);
    BitParar->setEnabled(true);
    btnLiberar->setEnabled(!running && bool(m_deps.abreSelecaoLicit));
}

void TfrmGeraArquivoTXTLicitaCon::errorRowAdded()
{
    const auto& rows = m_ctx->errorLog.rows();
    if (rows.empty())
        return;
    const exportrun::ErrorLog::Row& r = rows.back();
    const int n = DBGridLog->rowCount();
    DBGridLog->insertRow(n);
    const QString cells[] = {r.status, r.seq, r.tipo, r.id, r.erro, r.corrigir()};
    for (int c = 0; c < 6; ++c)
        DBGridLog->setItem(n, c, new QTableWidgetItem(cells[c]));
    setPosicaoDivisor(PosicaoPainelErro(m_painelErro));
}

QString TfrmGeraArquivoTXTLicitaCon::whereErrorsAreShown() const
{
    return QStringLiteral("na lista de erros abaixo dos arquivos (\"Imprimir Erros\" os imprime)");
}

void TfrmGeraArquivoTXTLicitaCon::setPrintErrorsVisible(bool visible)
{
    btnVisualizar->setVisible(visible);
}

} // namespace volda::licitacon
