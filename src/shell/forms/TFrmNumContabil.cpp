/*
 * Asks for a month and for an entity or a group, then runs the accounting numbering for them and
 * shows its progress. cbGeraPor decides which of the two panels is visible and, on confirming,
 * which kind of run is asked for. Leaving a code field looks the code up and shows its name, or
 * opens the search when the code is unknown. btnConfirmarClick gathers the fields, gives
 * m_numeracao.Confirma callbacks that drive the buttons and the progress bar, and acts on the
 * result. Button handlers and field exits run inside protege.
 */
#include "shell/forms/TFrmNumContabil.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/MessageDialogs.h"
#include "shell/forms/TFLocalizaEmpGrupo.h"
#include "shell/forms/TFrmPesquisaEmpresa.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::shell {

namespace {

// The order matters: btnConfirmarClick takes the month number from the position, so "03 - MARÇO"
// at index 2 gives 3. The texts are read as UTF-8.
const char* const kMeses[] = {"01 - JANEIRO", "02 - FEVEREIRO", "03 - MARÇO",    "04 - ABRIL",
                              "05 - MAIO",    "06 - JUNHO",     "07 - JULHO",    "08 - AGOSTO",
                              "09 - SETEMBRO", "10 - OUTUBRO",  "11 - NOVEMBRO", "12 - DEZEMBRO"};

} // namespace

// The base class reads deps.telemetria before deps is moved into m_deps. m_numeracao therefore
// takes its arguments from m_deps, not from the emptied parameter.
TFrmNumContabil::TFrmNumContabil(Dependencias deps, QWidget* parent)
    : VoldaForm<QDialog>(deps.telemetria, parent,
                         Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_deps(std::move(deps))
    , m_numeracao(m_deps.conexao, m_deps.dialogos)
{
    setObjectName(QStringLiteral("FrmNumContabil"));
    setWindowTitle(QStringLiteral("Sequência Contábil"));
    db::Connection* conexao = &m_deps.conexao;
    // A default search is filled in only where the caller gave none, so the click handlers can
    // call both functions without testing them. The lambdas keep a pointer to the connection,
    // which must stay valid as long as they can be called.
    if (!m_deps.pesquisaEntidade)
        m_deps.pesquisaEntidade = [conexao](QWidget* p) -> std::optional<std::pair<QString, QString>> {
            const auto e = TFrmPesquisaEmpresa::Pesquisa(*conexao, p);
            if (!e)
                return std::nullopt;
            return std::make_pair(QString::number(e->EMPRESA), e->NOME);
        };
    if (!m_deps.pesquisaGrupo)
        m_deps.pesquisaGrupo = [conexao](QWidget* p) -> std::optional<std::pair<QString, QString>> {
            const auto g = TFLocalizaEmpGrupo::Pesquisa(*conexao, p);
            if (!g)
                return std::nullopt;
            return std::make_pair(QString::number(g->GRUPO), g->DESCRICAO);
        };

    pTitulo = new QLabel(QStringLiteral("   NÚMERO DE CONTROLE CONTÁBIL SIAPC"), this);
    pTitulo->setObjectName(QStringLiteral("pTitulo"));
    pTitulo->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; padding: 6px;"
                                          " background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                          " stop:0 #008080, stop:1 black); }"));
    cbMes = new QComboBox(this);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    for (const char* m : kMeses)
        cbMes->addItem(QString::fromUtf8(m));
    cbMes->setCurrentIndex(-1);
    cbGeraPor = new QComboBox(this);
    cbGeraPor->setObjectName(QStringLiteral("cbGeraPor"));
    cbGeraPor->addItems({QStringLiteral("ENTIDADE"), QStringLiteral("GRUPO DE ENTIDADE")});
    // Set before the signal is connected further down, so cbGeraPorChange does not run now and
    // both panels stay hidden until the user chooses.
    cbGeraPor->setCurrentIndex(-1);

    PAINELEMPRESA = new QGroupBox(QStringLiteral("Entidade"), this);
    PAINELEMPRESA->setObjectName(QStringLiteral("PAINELEMPRESA"));
    edEmpresa = new QLineEdit(PAINELEMPRESA);
    edEmpresa->setObjectName(QStringLiteral("edEmpresa"));
    btnEntidade = new QToolButton(PAINELEMPRESA);
    btnEntidade->setObjectName(QStringLiteral("btnEntidade"));
    btnEntidade->setText(QStringLiteral("..."));
    lblNome = new QLabel(PAINELEMPRESA);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    auto* he = new QHBoxLayout(PAINELEMPRESA);
    he->addWidget(edEmpresa);
    he->addWidget(btnEntidade);
    he->addWidget(lblNome, 1);
    PAINELEMPRESA->hide();

    PAINELGRUPO = new QGroupBox(QStringLiteral("Grupo de Entidade"), this);
    PAINELGRUPO->setObjectName(QStringLiteral("PAINELGRUPO"));
    edgrupo = new QLineEdit(PAINELGRUPO);
    edgrupo->setObjectName(QStringLiteral("edgrupo"));
    spGrupo = new QToolButton(PAINELGRUPO);
    spGrupo->setObjectName(QStringLiteral("spGrupo"));
    spGrupo->setText(QStringLiteral("..."));
    LBLGRUPO = new QLabel(PAINELGRUPO);
    LBLGRUPO->setObjectName(QStringLiteral("LBLGRUPO"));
    auto* hg = new QHBoxLayout(PAINELGRUPO);
    hg->addWidget(edgrupo);
    hg->addWidget(spGrupo);
    hg->addWidget(LBLGRUPO, 1);
    PAINELGRUPO->hide();

    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->setValue(0);
    btnConfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmar->setAutoDefault(false);
    btnCancelar = new QPushButton(QStringLiteral("Cancela&r"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Mês de Referência"), this), 0, 0);
    form->addWidget(cbMes, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Gerar sequência contabil do PAD por:"), this), 1, 0);
    form->addWidget(cbGeraPor, 1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnCancelar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(pTitulo);
    v->addLayout(form);
    v->addWidget(PAINELEMPRESA);
    v->addWidget(PAINELGRUPO);
    v->addWidget(Progresso);
    v->addStretch();
    v->addLayout(botoes);
    resize(520, 300);

    // The exits are caught as events because eventFilter needs the focus reason to tell a real
    // exit from a window change.
    edEmpresa->installEventFilter(this);
    edgrupo->installEventFilter(this);
    connect(cbGeraPor, &QComboBox::currentIndexChanged, this, [this] { cbGeraPorChange(); });
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { protege([this] { btnConfirmarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnEntidade, &QToolButton::clicked, this, [this] { protege([this] { btnEntidadeClick(); }); });
    connect(spGrupo, &QToolButton::clicked, this, [this] { protege([this] { spGrupoClick(); }); });
}

void TFrmNumContabil::protege(const std::function<void()>& f)
{
    // With no relataErro the exception goes on to the caller unchanged; with one it is reported
    // and the dialog carries on.
    try {
        f();
    } catch (...) {
        if (!m_deps.relataErro)
            throw;
        m_deps.relataErro(std::current_exception());
    }
}

bool TFrmNumContabil::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        // Only a real move to another control is an exit; a dialog or popup
        // taking the keyboard is not.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Switching to another program with the code half typed, for example, starts no lookup.
        // The event is still passed to the base class, so the field handles its own loss of focus.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == edEmpresa)
                protege([this] { edEmpresaExit(); });
            else if (watched == edgrupo)
                protege([this] { edgrupoExit(); });
        }
    }
    return VoldaForm<QDialog>::eventFilter(watched, e);
}

void TFrmNumContabil::habilita(bool sim)
{
    // These controls are locked during a run and must be enabled again on each way out of
    // btnConfirmarClick, the exception included.
    btnConfirmar->setEnabled(sim);
    btnCancelar->setEnabled(sim);
    cbMes->setEnabled(sim);
}

void TFrmNumContabil::btnConfirmarClick()
{
    ParametrosNumeracao p;
    // With no month chosen the index is -1 and the month becomes 0. In the same way, an unset
    // cbGeraPor counts as not by group. Both codes are passed, including the one in the hidden
    // panel.
    p.mes = cbMes->currentIndex() + 1;
    p.porGrupo = cbGeraPor->currentIndex() == 1;
    p.entidade = edEmpresa->text();
    p.grupo = edgrupo->text();

    // The callbacks capture this and are passed by way of andamento, a local that lives until
    // Confirma has returned.
    AndamentoNumeracao andamento;
    andamento.inicia = [this] { habilita(false); };
    andamento.total = [this](int total) {
        // The value goes back to 0 because an earlier run may have left the bar advanced. A total
        // of 0 makes Qt show a busy indicator instead of a percentage.
        Progresso->setMaximum(total);
        Progresso->setValue(0);
    };
    andamento.avanca = [this](int posicao) {
        Progresso->setValue(posicao);
        // Lets the bar repaint while Confirma keeps the thread occupied. Mouse and keyboard events
        // are held back, so the user cannot start a second run or close the dialog in the middle
        // of this one; Qt delivers them later.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ResultadoNumeracao r;
    try {
        r = m_numeracao.Confirma(p, andamento);
    } catch (...) {
        // The controls are released before the exception goes on to protege; otherwise the dialog
        // would stay open with its buttons disabled.
        habilita(true);
        throw;
    }
    habilita(true);
    switch (r) {
    case ResultadoNumeracao::FaltaEntidade:
        // The focus goes to the field that has to be filled in, and the dialog stays open.
        edEmpresa->setFocus(Qt::OtherFocusReason);
        break;
    case ResultadoNumeracao::FaltaGrupo:
        edgrupo->setFocus(Qt::OtherFocusReason);
        break;
    case ResultadoNumeracao::Concluida:
        // The dialog closes; the program stays open for the next task.
        accept();
        break;
    // The dialog stays open with its fields unchanged, so the user can correct them or try again.
    case ResultadoNumeracao::Recusada:
    case ResultadoNumeracao::Falhou:
        break;
    }
}

void TFrmNumContabil::cbGeraPorChange()
{
    // Any index other than 1 shows the entity panel, which matches porGrupo being false in
    // btnConfirmarClick.
    const bool grupo = cbGeraPor->currentIndex() == 1;
    PAINELGRUPO->setVisible(grupo);
    PAINELEMPRESA->setVisible(!grupo);
}

void TFrmNumContabil::edEmpresaExit()
{
    // An empty field is accepted without a lookup or a search, so the user can move on; only the
    // old name is removed.
    if (StrVazia(edEmpresa->text())) {
        lblNome->clear();
        return;
    }
    const auto e = LocalizaEntidadeNumeracao(m_deps.conexao, edEmpresa->text());
    if (!e) {
        // The unknown code is cleared before the search opens, so cancelling the search leaves
        // code and name empty rather than a code that was not found.
        edEmpresa->clear();
        lblNome->clear();
        btnEntidadeClick();
        return;
    }
    lblNome->setText(e->nome);
    // An entity without a type only brings a warning: its code and name stay in the form.
    if (e->tipo.trimmed().isEmpty())
        m_deps.dialogos.messageBox(
            QStringLiteral("Geração de Arquivos Texto Interrompido!!!"),
            QStringLiteral("Tipo da Entidade Não Definido!\rEntre no módulo contas, no menu "
                           "\"Cadastro Auxiliares\" - \"14-Entidades Contábeis\" - \"TIPO DE ENTIDADE\""),
            ui::BoxIcon::Warning, ui::Button::Ok);
}

void TFrmNumContabil::edgrupoExit()
{
    // Follows the same steps as edEmpresaExit, but a group has no type to check and the lookup
    // answers its description directly.
    if (StrVazia(edgrupo->text())) {
        LBLGRUPO->clear();
        return;
    }
    const auto g = LocalizaGrupoNumeracao(m_deps.conexao, edgrupo->text());
    if (!g) {
        edgrupo->clear();
        LBLGRUPO->clear();
        spGrupoClick();
        return;
    }
    LBLGRUPO->setText(*g);
}

void TFrmNumContabil::btnEntidadeClick()
{
    // A cancelled search changes nothing. Setting the text raises no focus event, so edEmpresaExit
    // checks the chosen code only when the field is next left.
    if (const auto r = m_deps.pesquisaEntidade(this)) {
        edEmpresa->setText(r->first);
        lblNome->setText(r->second);
    }
}

void TFrmNumContabil::spGrupoClick()
{
    if (const auto r = m_deps.pesquisaGrupo(this)) {
        edgrupo->setText(r->first);
        LBLGRUPO->setText(r->second);
    }
    // Runs after a choice and after a cancel. When the search was opened by edgrupoExit, this
    // brings the user back to the group field; a disabled field could not take the focus.
    if (edgrupo->isEnabled())
        edgrupo->setFocus(Qt::OtherFocusReason);
}

} // namespace volda::shell
