/*
 * Runs the SIAPC generation screen: it gathers the user's choices, hands them to the session
 * object and shows what comes back. An action first turns the widgets into a RunContext through
 * novoContexto, and m_sessao then does the checking, importing or generating with it. The register
 * tabs share one CadastrosProprios, and their open edit panels hold back generating, importing and
 * closing. The previous-year controls follow the F7 or F8 mode, which is also reapplied on
 * activation. Construction builds the session and registers before the widgets, and destruction
 * removes the tabs before the registers.
 */
#include "siapc/forms/TfrmGeraArquivoTXT.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/DateEditRules.h"
#include "controls/forms/TEvDateEdit.h"
#include "controls/forms/TEvGauge.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/basedados/Tdm.h"
#include "shell/forms/AtivacaoFilha.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "siapc/forms/AbaCadastroProprio.h"
#include "export/forms/Nomeado.h"
#include "export/run/RunSequence.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/registros/CadastrosProprios.h"
#include "siapc/run/PreviousYearTables.h"
#include "siapc/run/RunContext.h"
#include "siapc/screen/ConfiguracaoTela.h"
#include "siapc/screen/PeriodoMes.h"
#include "shell/forms/RecusaDatas.h"

namespace volda::siapc {

using exportrun::nomeado;

namespace {

using ui::DialogType;

const QString kCadastroEmEdicao = QStringLiteral("Existe(m) cadastro(s) auxiliar(es) em edição, verifique");

QLabel* rotulo(const QString& texto, QWidget* parent = nullptr)
{
    return new QLabel(texto, parent);
}

QPushButton* botao(const char* nome, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// The buttons of the "Arquivo BVMOVANT.TXT" choice: Yes exports this
// exercise's file, No opens the builder.
ui::DialogOptions OpcoesEscolhaBVMOVANT(const QString& exercicio)
{
    // Yes and No are only carriers for the two captions; btnCarregarArquivoBMOVANTClick maps them
    // back to export and create. Enter takes the export, the default button.
    ui::DialogOptions o;
    o.defaultButton = ui::Button::Yes;
    o.captions = {{ui::Button::Yes, QStringLiteral("&Exportar Arquivo : ") + exercicio.trimmed()},
                  {ui::Button::No, QStringLiteral("&Criar Arquivo")},
                  {ui::Button::Cancel, QStringLiteral("&Cancelar")}};
    return o;
}

// The legend follows a file's way through the run.
PainelExecucao::Aparencia AparenciaSiapc()
{
    PainelExecucao::Aparencia a;
    a.legenda = {FileStatus::Writing, FileStatus::Written, FileStatus::Incorrect, FileStatus::NothingFound,
                 FileStatus::NotWritten};
    return a;
}

// The code edits are wider here, both panels wait for the stored choice, and
// a search always hands the focus back to its code.
const EscolhaEntidade::Variante kEscolhaSiapc{"cbGeraPadPor", 70, true, u'\n',
                                              EscolhaEntidade::FocoAposPesquisa::NoCodigo,
                                              EscolhaEntidade::FocoAposPesquisa::NoCodigo};

} // namespace

// The base class is initialised before m_deps, so it reads `deps` while that is still whole. After
// the move, the body must use m_deps.
TfrmGeraArquivoTXT::TfrmGeraArquivoTXT(Dependencias deps, QWidget* parent)
    : TelaExecucao<RunView>(deps.telemetria, deps.relataErro, AparenciaSiapc(),
                            {deps.dm, deps.dialogs, deps.pesquisaEntidade, deps.pesquisaGrupo}, kEscolhaSiapc, parent)
    , m_deps(std::move(deps))
{
    setObjectName(QStringLiteral("frmGeraArquivoTXT"));
    setWindowTitle(QStringLiteral("Gerar Arquivos - SIAPC"));
    // Without supplied services the screen owns a PreviousYearTables of its own. This has to come
    // before the session is made, because the pointer is dereferenced there.
    if (!m_deps.anoAnterior) {
        m_anoAnteriorProprio = std::make_unique<PreviousYearTables>();
        m_deps.anoAnterior = m_anoAnteriorProprio.get();
    }
    if (!m_deps.encerraPrograma)
        m_deps.encerraPrograma = [] { QCoreApplication::quit(); };
    if (m_deps.pastaLogErros.isEmpty())
        m_deps.pastaLogErros = m_deps.config.pastaPrograma;
    // Session and registers must exist before montaTela, which binds *m_cadastros to the register
    // tabs.
    m_sessao = std::make_unique<SessaoGeracao>(m_deps.dm, m_deps.dialogs, *m_deps.anoAnterior);
    m_cadastros = std::make_unique<CadastrosProprios>(m_deps.dm);
    montaTela();

    // Activation as an MDI child, not the frame getting the keyboard back
    // from a dialog: the previous-year controls keep what F7 and F8 set.
    new shell::AtivacaoFilha(*this, [this] {
        if (mostrada())
            FormActivate();
    });

    // This shortcut context makes F7 and F8 work only while the focus is in this screen or one of
    // its children, so other windows of the program do not react.
    auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
    f7->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f7, &QShortcut::activated, this, [this] { TeclaF7(); });
    auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
    f8->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f8, &QShortcut::activated, this, [this] { TeclaF8(); });
}

// Left alone, the tabs would be deleted by the QObject base, which runs after the member
// m_cadastros is gone. Deleting a child here also takes it off its parent, so it is not deleted
// twice.
TfrmGeraArquivoTXT::~TfrmGeraArquivoTXT()
{
    // The tabs show the register tables: they go before the tables do.
    for (AbaCadastroProprio* aba : m_abas)
        delete aba;
}

// ---------------------------------------------------------------- layout

void TfrmGeraArquivoTXT::montaTela()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    // This method only places pTitulo, like lblStatus, gParte and GTodos further down; they must
    // exist before it is called.
    v->addWidget(pTitulo);
    v->addWidget(montaTopo());
    v->addWidget(montaPastas());

    v->addWidget(lblStatus);
    v->addWidget(gParte);
    v->addWidget(GTodos);

    // The previous-year buttons share the row of "Gerar Arquivos": showing
    // or hiding them moves nothing else on the screen.
    auto* botoes = montaAnoAnterior();
    btnGeraArq = botao("btnGeraArq", QStringLiteral("Gerar Arquivos"));
    btnParar = botao("btnParar", QStringLiteral("Cancelar"));
    btnVisualizar = botao("btnVisualizar", QStringLiteral("Imprimir Erros"));
    btnVisualizar->hide();
    btnGeraArq->setMinimumHeight(30);
    btnParar->setMinimumHeight(30);
    botoes->addStretch(1);
    botoes->addWidget(btnVisualizar);
    botoes->addWidget(btnGeraArq);
    botoes->addWidget(btnParar);
    v->addLayout(botoes);
    v->addWidget(montaPaginas(), 1);
    // These store pointers, so they are set after the edit and the button have been created.
    pastaSaida = edCaminho;
    bloqueados = {btnGeraArq};

    connect(btnGeraArq, &QPushButton::clicked, this, [this] { btnGeraArqClick(); });
    connect(btnParar, &QPushButton::clicked, this, [this] { btnPararClick(); });
}

QWidget* TfrmGeraArquivoTXT::montaTopo()
{
    auto* topo = new QWidget;
    auto* h = new QHBoxLayout(topo);
    h->setContentsMargins(0, 0, 0, 0);

    auto* boxMes = new QGroupBox(QStringLiteral(" Selecione o Mês"));
    auto* lm = new QVBoxLayout(boxMes);
    CboMesSIAPC = nomeado(new QComboBox, "CboMesSIAPC");
    CboMesSIAPC->addItems(ItensMesSIAPC());
    CboMesSIAPC->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));
    // Index -1 shows the placeholder and leaves the current text empty, which parametrosDaTela
    // turns into month 0.
    CboMesSIAPC->setCurrentIndex(-1);
    lm->addWidget(CboMesSIAPC);
    h->addWidget(boxMes);

    auto* boxPeriodo = new QGroupBox(QStringLiteral(" Período"));
    auto* lp = new QHBoxLayout(boxPeriodo);
    edIni = nomeado(new controls::TEvDateEdit, "edIni");
    edFim = nomeado(new controls::TEvDateEdit, "edFim");
    edIni->setShowButton(true);
    edFim->setShowButton(true);
    shell::RecusaDatasComAviso(m_deps.dialogs, {{edIni, QStringLiteral("De:")}, {edFim, QStringLiteral("Até:")}});
    lp->addWidget(rotulo(QStringLiteral("De:")));
    lp->addWidget(edIni);
    lp->addWidget(rotulo(QStringLiteral("Até:")));
    lp->addWidget(edFim);
    h->addWidget(boxPeriodo);

    auto* boxPor = nomeado(new QGroupBox(QStringLiteral("Gerar PAD por:")), "RzGroupBox2");
    RzGroupBox2 = boxPor;
    auto* lg = new QVBoxLayout(boxPor);
    // cbGeraPadPor is a second name for the selector seletorPor, not another widget.
    cbGeraPadPor = seletorPor;
    lg->addWidget(cbGeraPadPor);
    h->addWidget(boxPor);
    h->addWidget(PAINELEMPRESA, 1);
    h->addWidget(PAINELGRUPO, 1);

    // Connected after the index was set to -1, so the setup does not run the handler. The next
    // connection shares it, so switching between entity and group also writes the chosen month's
    // dates again, over dates typed by hand.
    connect(CboMesSIAPC, &QComboBox::currentIndexChanged, this, [this] { CboMesSIAPCChange(); });
    connect(cbGeraPadPor, &QComboBox::currentIndexChanged, this, [this] { CboMesSIAPCChange(); });
    edIni->installEventFilter(this);
    edFim->installEventFilter(this);
    return topo;
}

QWidget* TfrmGeraArquivoTXT::montaPastas()
{
    auto* linha = new QWidget;
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);

    auto* boxSalvar = new QGroupBox(QStringLiteral(" Salvar Arquivos em: "));
    auto* ls = new QHBoxLayout(boxSalvar);
    edCaminho = nomeado(new QLineEdit, "edCaminho");
    // The user cannot type here; the field is filled from the session, on showing the screen and
    // after a generation or a BVMOVANT check.
    edCaminho->setEnabled(false);
    btnAbrir = nomeado(new QToolButton, "btnAbrir");
    btnAbrir->setText(QStringLiteral("..."));
    btnAbrir->setEnabled(false);
    ls->addWidget(edCaminho, 1);
    ls->addWidget(btnAbrir);
    h->addWidget(boxSalvar, 1);
    // The folder box and the count box keep their room while hidden.
    auto guardaEspaco = [](QWidget* w) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
    };

    gbArqAnt = nomeado(new QGroupBox(QStringLiteral(" Carregar Arquivos Auxiliares Gravados em: ")),
                       "gbArqAnt");
    auto* la = new QGridLayout(gbArqAnt);
    auto* aviso = rotulo(QStringLiteral(
        "É necessário para gerar o SIAPC os arquivos transmitidas em Dezembro do ano anterior. "
        "Selecione o diretório onde estes arquivos estão gravados para continuar!!!"));
    aviso->setWordWrap(true);
    edCaminhoAnt = nomeado(new QLineEdit, "edCaminhoAnt");
    btnAbrirAnt = nomeado(new QToolButton, "btnAbrirAnt");
    btnAbrirAnt->setText(QStringLiteral("..."));
    la->addWidget(aviso, 0, 0, 1, 2);
    la->addWidget(edCaminhoAnt, 1, 0);
    la->addWidget(btnAbrirAnt, 1, 1);
    h->addWidget(gbArqAnt, 1);
    guardaEspaco(gbArqAnt);
    edCaminhoAnt->installEventFilter(this);

    // The 9999 stands in the title until TeclaF7 sets it again from the current exercise.
    GroupBoxArquivosAnt = nomeado(new QGroupBox(QStringLiteral("Arquivos principais do exercício anterior : 9999")),
                                  "GroupBoxArquivosAnt");
    auto* lg = new QGridLayout(GroupBoxArquivosAnt);
    BREC_ANTLabel = nomeado(new QLabel, "BREC_ANTLabel");
    REC_ANTLabel = nomeado(new QLabel, "REC_ANTLabel");
    BRUB_ANTLabel = nomeado(new QLabel, "BRUB_ANTLabel");
    BVER_ANTLabel = nomeado(new QLabel, "BVER_ANTLabel");
    BVMOVANTLabel = nomeado(new QLabel, "BVMOVANTLabel");
    // BRUB_ANT's label says its rows are the run's own: it takes the whole
    // last row and wraps, so the box never cuts it.
    BRUB_ANTLabel->setWordWrap(true);
    int i = 0;
    for (QLabel* l : {BREC_ANTLabel, REC_ANTLabel, BRUB_ANTLabel, BVER_ANTLabel, BVMOVANTLabel}) {
        // The grid fills downwards, three rows to a column. Indexes 0 to 2 land in rows 0 to 2 of
        // column 0, and 3 and 4 in rows 0 and 1 of column 1. BRUB_ANTLabel, index 2, can therefore
        // span both columns of row 2 without meeting another label.
        lg->addWidget(l, i % 3, i / 3, 1, l == BRUB_ANTLabel ? 2 : 1);
        ++i;
    }
    GroupBoxArquivosAnt->hide();
    guardaEspaco(GroupBoxArquivosAnt);
    h->addWidget(GroupBoxArquivosAnt);

    connect(btnAbrirAnt, &QToolButton::clicked, this, [this] {
        // Cancelling the dialog gives an empty string, and the folder in the field then stays. A
        // chosen folder gets a closing slash.
        const QString pasta = QFileDialog::getExistingDirectory(this, QString(), edCaminhoAnt->text());
        if (!pasta.isEmpty())
            edCaminhoAnt->setText(pasta + u'/');
    });
    return linha;
}

QHBoxLayout* TfrmGeraArquivoTXT::montaAnoAnterior()
{
    auto* h = new QHBoxLayout;
    btnArqAuxAnt = botao("btnArqAuxAnt", QStringLiteral("Arquivos Auxiliares"));
    btnCarregarArquivoBMOVANT = botao("btnCarregarArquivoBMOVANT", QStringLiteral("Arquivo BVMOVANT.TXT"));
    btnCarregarArquivoAnoAnt = botao("btnCarregarArquivoAnoAnt", QStringLiteral("Arquivos do ano anterior"));
    btnExcluiRegAnt = botao("btnExcluiRegAnt", QStringLiteral("Limpar Registros Ano Anterior"));
    // Enabled as soon as one of the two answers is supplied; the click handler checks the one
    // picked.
    btnCarregarArquivoBMOVANT->setEnabled(bool(m_deps.bvmovant));
    for (QPushButton* b : {btnArqAuxAnt, btnCarregarArquivoBMOVANT, btnCarregarArquivoAnoAnt, btnExcluiRegAnt}) {
        // The buttons start hidden. TeclaF7 shows them if the session allows it, and
        // AtualizaAnoAnterior decides on btnArqAuxAnt again for the chosen entity or group.
        b->hide();
        b->setMinimumHeight(30);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        h->addWidget(b);
    }

    connect(btnArqAuxAnt, &QPushButton::clicked, this, [this] { btnCarregarArquivoClick(); });
    connect(btnCarregarArquivoAnoAnt, &QPushButton::clicked, this, [this] { btnCarregarArquivoANTClick(); });
    connect(btnExcluiRegAnt, &QPushButton::clicked, this, [this] { btnExcluiRegAntClick(); });
    connect(btnCarregarArquivoBMOVANT, &QPushButton::clicked, this, [this] { btnCarregarArquivoBMOVANTClick(); });
    return h;
}

QWidget* TfrmGeraArquivoTXT::montaPaginas()
{
    pgPrincipal = nomeado(new QTabWidget, "pgPrincipal");

    // Tabs stand in the order they are added, so the order of the calls in this method is the
    // order of the pages, with the register tabs last.
    montaListaStatus(tsGerador);
    adicionaAbaGeracao(pgPrincipal);

    tsArquivo = nomeado(new QWidget, "tsArquivo");
    auto* la = new QHBoxLayout(tsArquivo);
    auto lista = [](const char* caixa, const char* nomeLista, const QString& titulo, QCheckBox*& todos,
                    QListWidget*& itens, const QStringList& nomes) {
        auto* box = new QGroupBox(titulo);
        auto* v = new QVBoxLayout(box);
        todos = nomeado(new QCheckBox(QStringLiteral("Marcar/Desmarcar Todos.")), caixa);
        itens = nomeado(new QListWidget, nomeLista);
        for (const QString& n : nomes) {
            // The item's parent is the list, which appends and owns it. Its row is therefore the
            // position of the name, and parametrosDaTela relies on that to match row i with
            // p.pad[i] or p.mgs[i]; sorting the list would break the match.
            auto* it = new QListWidgetItem(n, itens);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            it->setCheckState(Qt::Unchecked);
        }
        v->addWidget(todos);
        v->addWidget(itens, 1);
        return box;
    };
    QStringList pad, mgs;
    for (int i = 0; i < kPadItemCount; ++i)
        pad << padItemName(PadItem(i));
    for (int i = 0; i < kMgsItemCount; ++i)
        mgs << mgsItemName(MgsItem(i));
    la->addWidget(lista("ckTodos", "ckItens", QStringLiteral("PAD"), ckTodos, ckItens, pad));
    la->addWidget(lista("ckTodosMGS", "ckItensMGS", QStringLiteral("MGS"), ckTodosMGS, ckItensMGS, mgs));
    pgPrincipal->addTab(tsArquivo, QStringLiteral("Arquivos a Gerar"));
    paginaArquivos = tsArquivo;
    adicionaAbaErros(pgPrincipal);
    montaAbasCadastro();

    // `clicked` fires for the user but not for setChecked. Code that changes a box must therefore
    // call its handler itself, as FormShow and the two handlers do.
    connect(ckTodos, &QCheckBox::clicked, this, [this] { ckTodosClick(); });
    connect(ckTodosMGS, &QCheckBox::clicked, this, [this] { ckTodosMGSClick(); });
    connect(lstStatus, &QTreeWidget::itemDoubleClicked, this, [this] { lstStatusDblClick(); });
    return pgPrincipal;
}

void TfrmGeraArquivoTXT::montaAbasCadastro()
{
    // The rows are picked by the numeric value of CadastroProprio, so their order must follow that
    // enumeration. A row out of place would give a tab the widget names of another register.
    static const AbaCadastroProprio::Nomes nomes[kCadastroProprioCount] = {
        {"tsFuncao", "dgFuncao", "pnFuncao", "BtnIncluirFuncao", "BtnAlterarFuncao", "BtnExcluirFuncao",
         "RzBitBtn2", "RzBitBtn3"},
        {"tsOrgao", "dgOrgao", "pnOrgao", "BtnIncluirOrgao", "BtnAlterarOrgao", "BtnExcluirOrgao", "RzBitBtn4",
         "RzBitBtn5"},
        {"tsPrograma", "dgPrograma", "pnPrograma", "BtnIncluirPrograma", "BtnAlterarPrograma",
         "BtnExcluirPrograma", "RzBitBtn6", "RzBitBtn7"},
        {"tsProjAtiv", "dgProjAtiv", "pnProjAtiv", "BtnIncluirProjAtiv", "BtnAlterarProjAtiv",
         "BtnExcluirProjAtiv", "RzBitBtn8", "RzBitBtn9"},
        {"tsRubrica", "dgRubrica", "pnRubrica", "BtnIncluirRubrica", "BtnAlterarRubrica", "BtnExcluirRubrica",
         "RzBitBtn10", "RzBitBtn11"},
        {"tsSubFuncoes", "dgSubFuncao", "pnSubFuncoes", "BtnIncluirSubFunc", "BtnAlterarSubFunc",
         "BtnExcluirSubFunc", "RzBitBtn12", "RzBitBtn13"},
        {"tsUnidOrcam", "dgUnidOrcam", "pnUnidOrcam", "BtnIncluirUnidOrc", "BtnAlterarUnidOrc",
         "BtnExcluirUnidOrc", "RzBitBtn14", "RzBitBtn15"},
    };
    for (CadastroProprio c : todosCadastros()) {
        // The tab is made without a parent and gets one from addTab. Its gate calls back into this
        // screen, so include, alter and delete judge the entity or group chosen at that moment.
        auto* aba = new AbaCadastroProprio(c, nomes[std::size_t(c)], *m_cadastros, m_deps.dialogs,
                                           [this] { return portaoCadastro(); });
        m_abas[std::size_t(c)] = aba;
        pgPrincipal->addTab(aba, aba->definicao().titulo);
    }
    // Showing a register tab with no entity or group chosen sends the user
    // to the choice first.
    connect(pgPrincipal, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* w = pgPrincipal->widget(index);
        // Pages that are not register tabs need no entity, so they pass without a check.
        if (std::find(m_abas.begin(), m_abas.end(), w) == m_abas.end())
            return;
        // The result is not needed, as portaoCadastro moves the focus itself. Exceptions are
        // caught because they must not travel through Qt's signal dispatch.
        try {
            portaoCadastro();
        } catch (...) {
            relata(std::current_exception());
        }
    });
}

std::optional<IdentidadeCadastro> TfrmGeraArquivoTXT::portaoCadastro()
{
    // A new context is built for the question, so the answer rests on the present state of the
    // widgets and not on an earlier choice.
    auto ctx = novoContexto();
    const std::optional<IdentidadeCadastro> id = m_sessao->portaoCadastro(*ctx);
    // With no identity the keyboard goes to the selector. The empty result tells the calling tab
    // to give up its action.
    if (!id)
        cbGeraPadPor->setFocus(Qt::OtherFocusReason);
    return id;
}

bool TfrmGeraArquivoTXT::abreCadastrosProprios(RunContext& ctx)
{
    // The callback receives a register and its row count. It closes a stale edit panel, refreshes
    // the grid and hides the tab of a register with no rows.
    const bool ok = m_cadastros->AbreArquivosAuxiliares(ctx, [this](CadastroProprio c, int linhas) {
        AbaCadastroProprio* aba = m_abas[std::size_t(c)];
        // The row being edited went with the old rows: its panel closes.
        if (aba->emEdicao()) {
            aba->FechaPanel();
            aba->DesabilitaBotoes(true);
        }
        aba->recarrega();
        pgPrincipal->setTabVisible(pgPrincipal->indexOf(aba), linhas > 0);
    });
    // The tabs are refreshed once more whatever the result, which also reaches a register for
    // which the callback was not called.
    for (AbaCadastroProprio* aba : m_abas)
        aba->recarrega();
    return ok;
}

AbaCadastroProprio* TfrmGeraArquivoTXT::abaPorChave(const QString& panel) const
{
    // Looks the tab up by its definition's key. An unknown key gives null, and FechaPanel and
    // DesabilitaBotoes then do nothing.
    for (AbaCadastroProprio* aba : m_abas)
        if (aba->definicao().chave == panel)
            return aba;
    return nullptr;
}

bool TfrmGeraArquivoTXT::VerificaPanelEdicao() const
{
    // One open panel is enough for true. Generating, importing the auxiliary files and closing the
    // screen ask this first.
    return std::any_of(m_abas.begin(), m_abas.end(), [](const AbaCadastroProprio* a) { return a->emEdicao(); });
}

void TfrmGeraArquivoTXT::FechaPanel(const QString& panel)
{
    if (AbaCadastroProprio* aba = abaPorChave(panel))
        aba->FechaPanel();
}

void TfrmGeraArquivoTXT::DesabilitaBotoes(const QString& panel, bool habilita)
{
    if (AbaCadastroProprio* aba = abaPorChave(panel))
        aba->DesabilitaBotoes(habilita);
}


// ---------------------------------------------------------------- events

bool TfrmGeraArquivoTXT::eventFilter(QObject* watched, QEvent* e)
{
    // Enter and Down go to the next control, Up to the previous one. Returning true swallows the
    // key, so a watched date edit never receives it and cannot use the arrows to change its value.
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (k == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return TelaExecucao<RunView>::eventFilter(watched, e);
}

void TfrmGeraArquivoTXT::closeEvent(QCloseEvent* e)
{
    // During a run the question about open panels is skipped, and the base class deals with the
    // close. Otherwise ignoring the event keeps the screen and its unsaved edits open.
    if (!emExecucao() && !deixaCadastrosEmEdicao()) {
        e->ignore();
        return;
    }
    TelaExecucao<RunView>::closeEvent(e);
}

bool TfrmGeraArquivoTXT::deixaCadastrosEmEdicao()
{
    if (!VerificaPanelEdicao())
        return true;
    // The buttons, so that a failed save reaches the user as on the panel.
    const auto clicaNosAbertos = [this](QPushButton* AbaCadastroProprio::*botao) {
        // The pointer to member lets the same loop press either the confirm or the cancel button.
        // emEdicao is asked tab by tab, so closed panels are left alone.
        for (AbaCadastroProprio* aba : m_abas)
            if (aba->emEdicao())
                (aba->*botao)->click();
    };
    const bool deixa = shell::DeixaAlteracoes(m_deps.dialogs, [&] {
        clicaNosAbertos(&AbaCadastroProprio::btnConfirmar);
        // The save counts as done only if no panel is left open. If two tabs are in edit and one
        // cannot be confirmed, this is false.
        return !VerificaPanelEdicao();
    });
    if (deixa) {
        // Panels still open at this point are cancelled. After a save that closed them there is
        // nothing left to click.
        clicaNosAbertos(&AbaCadastroProprio::btnCancelar);
        return true;
    }
    // The user stays, so the first tab with an open panel is brought to the front to show what is
    // still pending.
    for (AbaCadastroProprio* aba : m_abas)
        if (aba->emEdicao()) {
            pgPrincipal->setCurrentWidget(aba);
            break;
        }
    return false;
}

// ---------------------------------------------------------------- handlers

void TfrmGeraArquivoTXT::FormClose()
{
    // The settings are taken from the widgets first. The grids read the register tables directly,
    // so they must be told to read again once the tables have been closed.
    gravaConfiguracao();
    m_cadastros->fecha();
    for (AbaCadastroProprio* aba : m_abas)
        aba->recarrega();
}

void TfrmGeraArquivoTXT::FormShow()
{
    // The exercise is refreshed before anything that depends on it, starting with the title.
    const QString mexer = m_deps.dm.AtualizaMexer();
    pTitulo->setText(TituloSIAPC(mexer));

    const ConfiguracaoTela cfg = LeConfiguracaoTela(m_deps.config);
    edCaminhoAnt->setText(cfg.caminhoAnt);
    restauraEscolha(cfg.geraPadPor);

    m_sessao->resolveAoAbrir();
    const SessaoGeracao::Abertura a = m_sessao->abre(m_deps.config.pastaPrograma);
    // Without a path from the session the field keeps its text. The path and marcaTodos are tested
    // separately, and the notice depends on marcaTodos alone.
    if (a.caminho)
        edCaminho->setText(*a.caminho);
    if (a.marcaTodos) {
        // setChecked does not emit `clicked`, so the handler is called by hand to tick the PAD
        // items.
        ckTodos->setChecked(true);
        ckTodosClick();
    } else {
        shell::Mensagem(m_deps.dialogs, SessaoGeracao::avisoSemCaminho(), DialogType::Information);
    }
}

void TfrmGeraArquivoTXT::FormActivate()
{
    // The session answers with the mode that applies, and the matching key handler is run as if
    // the user had pressed it. Coming back to the screen thus restores that mode's controls.
    if (m_sessao->aoAtivar() == SessaoGeracao::Tecla::F7)
        TeclaF7();
    else
        TeclaF8();
}

void TfrmGeraArquivoTXT::TeclaF7()
{
    // The mode is switched before the visibility is asked for, so that the answer belongs to the
    // new mode.
    m_sessao->usaTabelasAnoAnterior(true);
    const bool visiveis = m_sessao->controlesAnoAnteriorVisiveis();
    for (QWidget* w : {static_cast<QWidget*>(gbArqAnt), static_cast<QWidget*>(btnArqAuxAnt),
                       static_cast<QWidget*>(btnCarregarArquivoBMOVANT),
                       static_cast<QWidget*>(btnCarregarArquivoAnoAnt),
                       static_cast<QWidget*>(GroupBoxArquivosAnt), static_cast<QWidget*>(btnExcluiRegAnt)})
        w->setVisible(visiveis);
    GroupBoxArquivosAnt->setTitle(SessaoGeracao::tituloAnoAnterior(m_deps.dm.Mexer()));
    // The labels get their text from before the count first. If the count fails, or is skipped
    // because the button is hidden, they do not show figures left from earlier.
    mostraRotulosAnoAnterior(SessaoGeracao::rotulosAntesDaContagem());
    try {
        MostrarQtdeRegistrosAnt();
    } catch (...) {
        relata(std::current_exception());
    }
}

void TfrmGeraArquivoTXT::TeclaF8()
{
    // gbArqAnt is not in this list, so the folder box keeps the visibility it has when F8 is
    // pressed.
    for (QWidget* w : {static_cast<QWidget*>(btnArqAuxAnt), static_cast<QWidget*>(btnCarregarArquivoBMOVANT),
                       static_cast<QWidget*>(btnCarregarArquivoAnoAnt),
                       static_cast<QWidget*>(GroupBoxArquivosAnt), static_cast<QWidget*>(btnExcluiRegAnt)})
        w->hide();
    m_sessao->usaTabelasAnoAnterior(false);
}

void TfrmGeraArquivoTXT::CboMesSIAPCChange()
{
    // With no period for the current text, for example before a month is chosen, both dates stay
    // as they are. The panel is still switched, because the entity or group selector uses this
    // handler too.
    if (const auto p = PeriodoDoMes(CboMesSIAPC->currentText(), m_deps.dm.Mexer())) {
        edIni->setDateText(p->inicio);
        edFim->setDateText(p->fim);
    }
    mostraPainelPorGrupo(porGrupo());
}

void TfrmGeraArquivoTXT::entidadeConfirmada()
{
    // False means the registers did not open or the session does not import from tables. In both
    // cases the notice about missing previous movement is left out.
    if (!AtualizaAnoAnterior())
        return;
    if (m_sessao->semMovimentoAnterior())
        shell::Mensagem(m_deps.dialogs, SessaoGeracao::avisoSemMovimentoAnterior(), DialogType::Information);
}

void TfrmGeraArquivoTXT::grupoConfirmado()
{
    AtualizaAnoAnterior();
}

bool TfrmGeraArquivoTXT::AtualizaAnoAnterior()
{
    auto ctx = novoContexto();
    // The registers are opened first because their tabs must follow the new entity or group even
    // when the previous-year part below does not apply. A failure is shown to the user and also
    // kept in the error memo.
    if (!abreCadastrosProprios(*ctx)) {
        const QString m = QStringLiteral("Ocorreu erro na abertura dos arquivos auxiliares!");
        shell::Mensagem(m_deps.dialogs, m, DialogType::Information);
        appendErrorMemo(m);
        return false;
    }
    if (!m_sessao->importaDeTabelas())
        return false;
    // The session decides separately whether to offer the registers and the movements, so the
    // import button and the folder box can differ in visibility.
    const SessaoGeracao::OfertaAnoAnterior oferta = m_sessao->ofertaAnoAnterior(*ctx);
    btnArqAuxAnt->setVisible(oferta.cadastros);
    gbArqAnt->setVisible(oferta.movimentos);
    MostrarQtdeRegistrosAnt();
    return true;
}

void TfrmGeraArquivoTXT::fixaTodos(QListWidget* lista, bool marcado)
{
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

void TfrmGeraArquivoTXT::ckTodosClick()
{
    fixaTodos(ckItens, ckTodos->isChecked());
    // PAD and MGS cannot both be marked as a whole. The other box is cleared before its handler is
    // called, so that handler unticks its items, fails this same test and does not call back. With
    // MGS marked, ticking PAD ends with the PAD items ticked and the MGS items unticked.
    if (ckTodos->isChecked() && ckTodosMGS->isChecked()) {
        ckTodosMGS->setChecked(false);
        ckTodosMGSClick();
    }
}

void TfrmGeraArquivoTXT::ckTodosMGSClick()
{
    fixaTodos(ckItensMGS, ckTodosMGS->isChecked());
    // The mirror of ckTodosClick. Clearing ckTodos before the call is what ends the mutual
    // recursion. Items ticked singly in the PAD list stay when ckTodos was not checked.
    if (ckTodosMGS->isChecked() && ckTodos->isChecked()) {
        ckTodos->setChecked(false);
        ckTodosClick();
    }
}

RunParams TfrmGeraArquivoTXT::parametrosDaTela() const
{
    RunParams p;
    bool ok = false;
    // The month is read from the first two characters: "03" gives 3. An empty text fails the
    // conversion, and that or a number outside 1 to 12 becomes 0, the value for no month.
    const int mes = CboMesSIAPC->currentText().left(2).toInt(&ok);
    p.month = ok && mes >= 1 && mes <= 12 ? mes : 0;
    // An empty date leaves the default of RunParams in place, so that a missing limit is not
    // turned into a date.
    if (!edIni->DateEmpty())
        p.periodStart = controls::serialToDate(edIni->DateValue());
    if (!edFim->DateEmpty())
        p.periodEnd = controls::serialToDate(edFim->DateValue());
    p.byGroup = porGrupo();
    p.entityCode = edEmpresa->text();
    p.groupCode = edgrupo->text();
    p.previousYearFolder = edCaminhoAnt->text();
    // Row i of the list is item i of the enumeration, as montaPaginas filled it. item(i) is used
    // without a null check, so the list must keep its full number of rows.
    for (int i = 0; i < kPadItemCount; ++i)
        p.pad[i] = ckItens->item(i)->checkState() == Qt::Checked;
    for (int i = 0; i < kMgsItemCount; ++i)
        p.mgs[i] = ckItensMGS->item(i)->checkState() == Qt::Checked;
    // The widgets supply only part of the parameters; the session adds the rest and is given the
    // folder of the error log.
    return m_sessao->completa(p, m_deps.pastaLogErros);
}

bool TfrmGeraArquivoTXT::impArqAntTabela() const
{
    return m_sessao->impArqAntTabela();
}

std::unique_ptr<RunContext> TfrmGeraArquivoTXT::novoContexto()
{
    // The parameters are a snapshot of the widgets, so later changes on the screen do not reach
    // this context. The screen passes itself as the view, so the context must not outlive it.
    return m_sessao->contexto(*this, parametrosDaTela());
}

void TfrmGeraArquivoTXT::gravaConfiguracao()
{
    // Writes the two values that FormShow restores on the next opening: the previous-year folder
    // and the text of the selector.
    GravaConfiguracaoTela(m_deps.config, {edCaminhoAnt->text(), cbGeraPadPor->currentText()});
}

void TfrmGeraArquivoTXT::btnGeraArqClick()
{
    // A second click during a run is dropped without a message. Open register panels are refused
    // with a warning, because their unsaved rows would not be in the generated files.
    if (emExecucao())
        return;
    if (VerificaPanelEdicao()) {
        shell::Mensagem(m_deps.dialogs, kCadastroEmEdicao, DialogType::Warning);
        return;
    }
    SessaoGeracao::Execucao execucao;
    try {
        auto ctx = novoContexto();
        // Saving the settings is passed in as a function, so the session chooses the moment and
        // can leave it out when it stops early.
        execucao = m_sessao->gera(*ctx, [this] { gravaConfiguracao(); });
    } catch (...) {
        // A database or file error before the run is told as one in it.
        if (!exportrun::reportStopBeforeRun(m_deps.dialogs, m_deps.pastaLogErros, std::current_exception()))
            relata(std::current_exception());
        return;
    }
    // SemDono ends here, leaving the page and the output folder as they were.
    if (execucao.fim == SessaoGeracao::Execucao::Fim::SemDono)
        return;
    // A refused run brings up the error page but does not return: the output folder below is still
    // refreshed.
    if (execucao.fim == SessaoGeracao::Execucao::Fim::Recusada)
        showPage(RunPage::Errors);
    edCaminho->setText(m_sessao->caminhoPadrao());
    // Ending the program comes last, after the screen has been brought up to date. By default this
    // asks the application to quit.
    if (execucao.encerra())
        m_deps.encerraPrograma();
}

void TfrmGeraArquivoTXT::btnPararClick()
{
    pedeCancelamento();
}

void TfrmGeraArquivoTXT::lstStatusDblClick()
{
    abreArquivoDaLinha(m_deps.config);
}

void TfrmGeraArquivoTXT::btnCarregarArquivoClick()
{
    try {
        auto ctx = novoContexto();
        // The session calls this check during the import, and false tells it that a register is
        // still in edit. The import brings in register rows, and reloading the tabs closes open
        // panels, which would lose the edit.
        const std::optional<StepResult> r = m_sessao->importaAuxiliares(*ctx, [this] {
            if (!VerificaPanelEdicao())
                return true;
            shell::Mensagem(m_deps.dialogs, kCadastroEmEdicao, DialogType::Warning);
            return false;
        });
        if (!r)
            return;
        // The imported rows show in their tabs.
        if (r->ok)
            abreCadastrosProprios(*ctx);
        // The message comes after the reload, so the tabs already hold the imported rows while the
        // user reads it. A failed step skips the reload and shows its warning.
        mostraPasso(*r);
    } catch (...) {
        relata(std::current_exception());
    }
}

void TfrmGeraArquivoTXT::btnCarregarArquivoANTClick()
{
    try {
        auto ctx = novoContexto();
        const std::optional<StepResult> r = m_sessao->importaAnoAnterior(*ctx);
        // mostraPasso shows the message and returns the outcome, so the rows are counted again
        // only after a successful import. An empty result means there is no step to report.
        if (r && mostraPasso(*r))
            MostrarQtdeRegistrosAnt();
    } catch (...) {
        relata(std::current_exception());
    }
}

void TfrmGeraArquivoTXT::btnExcluiRegAntClick()
{
    try {
        auto ctx = novoContexto();
        // The step's message is shown for success and failure alike, and nothing further depends
        // on the outcome here.
        mostraPasso(m_sessao->excluiAnoAnterior(*ctx));
    } catch (...) {
        relata(std::current_exception());
    }
}

bool TfrmGeraArquivoTXT::mostraPasso(const StepResult& r)
{
    // The outcome picks the kind of dialog, and returning it lets a caller tie a follow-up to
    // success.
    shell::Mensagem(m_deps.dialogs, r.message, r.ok ? DialogType::Information : DialogType::Warning);
    return r.ok;
}

void TfrmGeraArquivoTXT::btnCarregarArquivoBMOVANTClick()
{
    // The button is disabled in this case, but the handler can also be reached by a direct call.
    if (!m_deps.bvmovant)
        return;
    // Yes exports, No creates, each under its own caption.
    const ui::Button escolha = m_deps.dialogs.messageBox(
        QStringLiteral("Escolha a Opção : ") + btnCarregarArquivoBMOVANT->text(), QStringLiteral("O que fazer ? "),
        ui::BoxIcon::Question, ui::Button::Yes | ui::Button::No | ui::Button::Cancel, OpcoesEscolhaBVMOVANT(m_deps.dm.Mexer()));
    const bool exporta = escolha == ui::Button::Yes;
    // Cancel is neither Yes nor No and leaves by the first half. The second half looks at the
    // answer picked: with only `exporta` supplied, Yes goes on and No returns, so an empty
    // function is never called.
    if ((!exporta && escolha != ui::Button::No) || (exporta ? !m_deps.bvmovant.exporta : !m_deps.bvmovant.cria))
        return;
    try {
        auto ctx = novoContexto();
        // The action gets its context only after this check. SemDono returns quietly, while
        // Recusada still refreshes the output folder before the error page is shown.
        const SessaoGeracao::Verificacao v = SessaoGeracao::verificaParaAcao(*ctx);
        if (v == SessaoGeracao::Verificacao::SemDono)
            return;
        edCaminho->setText(m_sessao->caminhoPadrao());
        if (v == SessaoGeracao::Verificacao::Recusada) {
            showPage(RunPage::Errors);
            return;
        }
        if (exporta)
            m_deps.bvmovant.exporta(*ctx);
        else
            m_deps.bvmovant.cria(*ctx, this);
    } catch (const RunError& e) {
        // A RunError carries its own text for the user, so it is caught ahead of the general
        // handler, which passes other exceptions to relata.
        shell::Mensagem(m_deps.dialogs, e.message(), DialogType::Error);
    } catch (...) {
        relata(std::current_exception());
    }
}

void TfrmGeraArquivoTXT::MostrarQtdeRegistrosAnt()
{
    // isVisibleTo ignores whether the screen itself is on display, so a count asked for before the
    // window appears still works. A button hidden by F8 means no count.
    if (!btnCarregarArquivoAnoAnt->isVisibleTo(this))
        return;
    // The counts of the entity or group typed, without the messages of the
    // run's identity check.
    auto ctx = novoContexto();
    m_sessao->contaAnoAnterior(*ctx);
    // The box is shown after the count, so an exception from contaAnoAnterior leaves its
    // visibility and its labels unchanged.
    GroupBoxArquivosAnt->show();
    mostraRotulosAnoAnterior(m_sessao->rotulosContagem());
}

void TfrmGeraArquivoTXT::mostraRotulosAnoAnterior(const SessaoGeracao::RotulosAnoAnterior& rotulos)
{
    // The texts are matched by position, so this order must agree with the order in which the
    // session fills RotulosAnoAnterior. That array may not hold more than these five entries.
    QLabel* const labels[] = {BREC_ANTLabel, REC_ANTLabel, BRUB_ANTLabel, BVER_ANTLabel, BVMOVANTLabel};
    for (std::size_t i = 0; i < rotulos.size(); ++i)
        labels[i]->setText(rotulos[i]);
}

} // namespace volda::siapc
