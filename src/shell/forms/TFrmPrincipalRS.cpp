/*
 * Builds the main window and runs its screens: a group bar on the left starts commands, an MDI
 * area holds one screen at a time, and a status bar shows the working data. The constructor fills
 * in missing environment defaults, builds the widgets and then lets FormCreate store the login;
 * FormShow follows on the first showing and reads the status data. Commands reach the window as
 * factories in m_cmd, and a button without a factory is disabled. Errors from the two start-up
 * steps go through relata.
 */
#include "shell/forms/TFrmPrincipalRS.h"

#include <memory>

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ControlTag.h"
#include "controls/forms/TEvFocusColor.h"
#include "controls/forms/TEvXPStyle.h"
#include "shell/basedados/Tdm.h"
#include "shell/forms/BarraGrupos.h"
#include "shell/forms/MostraModalFundo.h"
#include "shell/funcoes/FuncoesSistema.h"
#include "shell/principal/AcessoParametros.h"
#include "shell/principal/DadosPrincipal.h"
#include "shell/principal/ParametroGeral.h"

namespace volda::shell {

namespace {

const QColor kTeal(0, 128, 128);

// The title banner: teal fading to black, the module's name on it.
class Banner : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Spans the current width, so the fade is built anew on each paint and follows a resize.
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, kTeal);
        g.setColorAt(1, Qt::black);
        p.fillRect(rect(), g);
        QFont f(QStringLiteral("Tahoma"), 20, QFont::Bold);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("VOLDA"));
        f.setPointSize(9);
        f.setBold(false);
        p.setFont(f);
        p.drawText(rect().adjusted(140, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Gerador de Arquivos TCE"));
    }
};

const char* const kEstiloComando =
    "QToolButton { color: white; font-weight: bold; border: none; background: transparent;"
    " padding: 3px; }"
    "QToolButton:hover { background: rgba(255,255,255,40); }"
    "QToolButton:disabled { color: #9fbfbf; }";

const char* const kEstiloRelacao =
    "QPushButton { color: white; font-weight: bold; background: #008080; border: 1px solid #005050;"
    " text-align: left; padding-left: 6px; }"
    "QPushButton:hover { background: #00a0a0; }"
    "QPushButton:disabled { color: #9fbfbf; }";

} // namespace

// Bases are initialised before members, so telemetria is read from ambiente before m_amb moves it
// away.
TFrmPrincipalRS::TFrmPrincipalRS(Ambiente ambiente, const LoginRepassado& login,
                                 ComandosPrincipal comandos, QWidget* parent)
    : VoldaForm<QMainWindow>(ambiente.telemetria, parent)
    , m_amb(std::move(ambiente))
    , m_cmd(std::move(comandos))
{
    setObjectName(QStringLiteral("FrmPrincipalRS"));
    setWindowTitle(QStringLiteral("VOLDA"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // spSairClick calls this without a test, so it must hold something from here on.
    if (!m_amb.encerraAplicacao)
        m_amb.encerraAplicacao = [] { QCoreApplication::quit(); };
    // An invalid date means today; a caller may pass a fixed one. FormCreate hands it to
    // SemeiaParametroGeral, so it must be settled before that call.
    if (!m_amb.hoje.isValid())
        m_amb.hoje = QDate::currentDate();
    montaTela();
    // Application-wide flat look and focus highlight; the tag 99 controls
    // (banner, group-bar commands) keep their own painting.
    auto* xp = new controls::TEvXPStyle(this);
    xp->setObjectName(QStringLiteral("EvXPStyle1"));
    xp->setSkipTag(99);
    auto* foco = new controls::TEvFocusColor(this);
    foco->setObjectName(QStringLiteral("EvFocusColor1"));
    foco->setColor(QColor(0xC0, 0xDC, 0xC0));
    foco->setChangeFont(false);
    foco->setSkipTag(99);
    // Comes last because it writes to the status panels that montaTela creates.
    FormCreate(login);
}

TFrmPrincipalRS::~TFrmPrincipalRS() = default;

// Must be given a caught exception, not a null pointer. With no handler set the error goes on to
// the caller: out of FormCreate it ends the construction of the window, out of FormShow it leaves
// showEvent.
void TFrmPrincipalRS::relata(std::exception_ptr e)
{
    if (!m_amb.relataErro)
        std::rethrow_exception(e);
    m_amb.relataErro(e);
}

// The button has no parent yet; montaTela passes it on to the group bar.
QToolButton* TFrmPrincipalRS::botaoComando(const char* nome, const QString& caption,
                                           const QString& dica, bool habilitado)
{
    auto* b = new QToolButton;
    b->setObjectName(QLatin1String(nome));
    b->setText(caption);
    b->setToolTip(dica);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setStyleSheet(QString::fromLatin1(kEstiloComando));
    // 99 is the tag that both style helpers in the constructor are told to skip, so the button
    // keeps the style sheet set above.
    controls::setControlTag(*b, 99);
    b->setEnabled(habilitado);
    return b;
}

QAbstractButton* TFrmPrincipalRS::botaoRelacao(const char* nome, const QString& caption,
                                               bool habilitado)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QLatin1String(nome));
    b->setFixedHeight(45);
    b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setIconSize(QSize(32, 32));
    b->setStyleSheet(QString::fromLatin1(kEstiloRelacao));
    // A caption wider than the column beside the icon goes on two lines
    // rather than being cut.
    QFont negrito = b->font();
    // The bold face comes from the style sheet and may not show in font(), so the width is
    // measured with a bold copy.
    negrito.setBold(true);
    // Leaves 181 - 12 - 32 - 16 = 121 pixels for the text. 181 is the fixed column width in
    // montaTela and 32 the icon size above; a change to either has to be repeated here.
    const int livre = 181 - 2 * 6 - 32 - 16;
    if (QFontMetrics(negrito).horizontalAdvance(caption) > livre) {
        // Looks for the space nearest the middle. "Unid. Orçam. p/ Receitas" has 24 characters, so
        // the middle is 12, where there is a space: both searches give 12 and the lines become
        // "Unid. Orçam." and "p/ Receitas".
        const int meio = int(caption.size()) / 2;
        const int antes = int(caption.lastIndexOf(u' ', meio));
        const int depois = int(caption.indexOf(u' ', meio));
        // With a space on one side only, that one is taken; with two at the same distance, the
        // earlier; with none, the result is -1.
        const int quebra = antes < 0 ? depois : depois < 0 || meio - antes <= depois - meio ? antes : depois;
        // Leaves the caption on one line when there is no space (-1) or when the space found is
        // the leading one (0), which would give an empty first line.
        if (quebra > 0) {
            QString duasLinhas = caption;
            // The line break replaces the space, so no other character moves. The tooltip keeps
            // the caption unbroken.
            duasLinhas[quebra] = u'\n';
            b->setText(duasLinhas);
            b->setToolTip(caption);
        }
    }
    b->setEnabled(habilitado);
    return b;
}

QWidget* TFrmPrincipalRS::montaBanner()
{
    auto* topo = new QWidget;
    topo->setFixedHeight(71);
    // Marks the banner with the tag that the style helpers skip.
    controls::setControlTag(*topo, 99);
    auto* h = new QHBoxLayout(topo);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // The stretch of 1 gives the painted title the spare width; the strip with the exit button
    // keeps its own size.
    h->addWidget(new Banner, 1);

    auto* faixa = new QWidget;
    faixa->setAutoFillBackground(true);
    QPalette pal = faixa->palette();
    pal.setColor(QPalette::Window, Qt::black);
    faixa->setPalette(pal);
    auto* fh = new QHBoxLayout(faixa);
    fh->setContentsMargins(8, 2, 8, 2);
    auto* sair = new QToolButton;
    sair->setObjectName(QStringLiteral("spSair"));
    sair->setText(QStringLiteral("Sair"));
    sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    sair->setIconSize(QSize(32, 32));
    sair->setAutoRaise(true);
    sair->setStyleSheet(QString::fromLatin1(kEstiloComando));
    connect(sair, &QToolButton::clicked, this, &TFrmPrincipalRS::spSairClick);
    fh->addWidget(sair);
    h->addWidget(faixa);
    return topo;
}

// Widgets are created without a parent here and get one when they enter a layout or the window.
// The buttons take their enabled state from m_cmd at this point, so the factories must be in place
// before the call.
void TFrmPrincipalRS::montaTela()
{
    auto* central = new QWidget;
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(montaBanner());

    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(0);
    auto* coluna = new QWidget;
    // The same 181 is used in botaoRelacao to decide when a caption needs two lines.
    coluna->setFixedWidth(181);
    coluna->setAutoFillBackground(true);
    QPalette pal = coluna->palette();
    pal.setColor(QPalette::Window, kTeal);
    coluna->setPalette(pal);
    auto* cv = new QVBoxLayout(coluna);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);
    m_barra = new BarraGrupos;
    m_barra->setObjectName(QStringLiteral("RzGroupBar1"));
    cv->addWidget(m_barra, 1);
    auto* rodape = new QWidget;
    rodape->setFixedHeight(56);
    rodape->setAutoFillBackground(true);
    QPalette pr = rodape->palette();
    pr.setColor(QPalette::Window, Qt::black);
    rodape->setPalette(pr);
    cv->addWidget(rodape);
    corpo->addWidget(coluna);

    m_mdi = new QMdiArea;
    m_mdi->setObjectName(QStringLiteral("areaMdi"));
    m_mdi->setBackground(QColor(128, 128, 128));
    corpo->addWidget(m_mdi, 1);
    v->addLayout(corpo, 1);
    setCentralWidget(central);

    // Group bar, in display order.
    auto filha = [this](const char* nome, const QString& caption, const QString& dica,
                        ComandosPrincipal::FabricaTela ComandosPrincipal::*f) {
        // f points to a member of ComandosPrincipal, so one helper serves different commands; an
        // empty factory gives a disabled button.
        QToolButton* b = botaoComando(nome, caption, dica, bool(m_cmd.*f));
        // Captures the member pointer, not the factory, so the click uses what m_cmd holds at that
        // moment.
        connect(b, &QToolButton::clicked, this, [this, f] { abreFilha(m_cmd.*f); });
        return b;
    };
    // Same pattern as filha, but the factory makes a dialog that abreModal runs and then deletes.
    auto modal = [this](const char* nome, const QString& caption,
                        ComandosPrincipal::FabricaDialogo ComandosPrincipal::*f) {
        QToolButton* b = botaoComando(nome, caption, QString(), bool(m_cmd.*f));
        connect(b, &QToolButton::clicked, this, [this, f] { abreModal(m_cmd.*f); });
        return b;
    };
    // For the relation screens: wide buttons from botaoRelacao, and dialogs shown through
    // MostraModalFundo instead of a plain exec.
    auto fundo = [this](const char* nome, const QString& caption,
                        ComandosPrincipal::FabricaDialogo ComandosPrincipal::*f) {
        QAbstractButton* b = botaoRelacao(nome, caption, bool(m_cmd.*f));
        connect(b, &QAbstractButton::clicked, this, [this, f] { abreSobreFundo(m_cmd.*f); });
        return b;
    };

    // g is the group that the following commands join; it is set again at each new heading, so a
    // command moved past one changes group.
    int g = m_barra->adicionaGrupo(QStringLiteral("S I A P C "));
    m_barra->adicionaComando(g, filha("SpeedButton3", QStringLiteral("Gerar Arquivos"),
                                      QStringLiteral("Gerar Arquivos para o SIAPC"),
                                      &ComandosPrincipal::siapcGerarArquivos));
    g = m_barra->adicionaGrupo(QStringLiteral("L I C I T A C O N"));
    m_barra->adicionaComando(g, filha("SmGeraTXT", QStringLiteral("Gerar Arquivos"),
                                      QStringLiteral("Gerar Arquivos  \npara o LICITACON"),
                                      &ComandosPrincipal::licitaconGerarArquivos));
    g = m_barra->adicionaGrupo(QStringLiteral("R E L A C I O N A M E N T O"));
    m_barra->adicionaComando(g, fundo("btnOrgao", QStringLiteral("Orgãos"), &ComandosPrincipal::orgaos));
    m_barra->adicionaComando(g, fundo("BtnConfigRec", QStringLiteral("Unid. Orçam. p/ Receitas"),
                                      &ComandosPrincipal::unidOrcamReceitas));
    m_barra->adicionaComando(g, fundo("BtnConfigEnt", QStringLiteral("Unid. Orçam. p/ Entidades"),
                                      &ComandosPrincipal::unidOrcamEntidades));
    m_barra->adicionaComando(g, fundo("btn_unidmed", QStringLiteral(" Unid. Medida"),
                                      &ComandosPrincipal::unidMedida));
    g = m_barra->adicionaGrupo(QStringLiteral("C O N F I G U R A Ç Ã O"));
    m_barra->adicionaComando(g, modal("SequenciaContabilSpeedButton", QStringLiteral("Sequência Contábil"),
                                      &ComandosPrincipal::sequenciaContabil));
    // FormShow finds this button by its object name to show or hide it; under another name it
    // would simply stay visible.
    m_barra->adicionaComando(g, modal("ParametrosSpeedButton", QStringLiteral("Parâmetros"),
                                      &ComandosPrincipal::parametros));
    g = m_barra->adicionaGrupo(QStringLiteral("C A D A S T R O"));
    m_barra->adicionaComando(g, modal("SpeedButton1", QStringLiteral("Arq. Suplementares"),
                                      &ComandosPrincipal::arqSuplementares));
    g = m_barra->adicionaGrupo(QStringLiteral("R E L A T Ó R I O S"));
    m_barra->adicionaComando(g, filha("btnRelSaude", QStringLiteral("Saúde"), QString(),
                                      &ComandosPrincipal::relSaude));
    m_barra->adicionaComando(g, filha("btnRelEnsino", QStringLiteral("Ensino"), QString(),
                                      &ComandosPrincipal::relEnsino));
    m_barra->adicionaComando(g, filha("btnRelLC101", QStringLiteral("LC 101"), QString(),
                                      &ComandosPrincipal::relLC101));
    m_barra->adicionaComando(g, filha("btnRelOutros", QStringLiteral("Outros"), QString(),
                                      &ComandosPrincipal::relOutros));

    // Panel 0 gets the fiscal year and panel 1 the entity, both in FormShow; panel 2 is left blank
    // and panel 3 gets the version, both in FormCreate. Panel 1 alone stretches.
    for (int i = 0; i < 4; ++i) {
        m_paineis[i] = new QLabel;
        m_paineis[i]->setObjectName(QStringLiteral("painel%1").arg(i));
        statusBar()->addWidget(m_paineis[i], i == 1 ? 1 : 0);
    }
    m_paineis[0]->setMinimumWidth(60);
    m_paineis[2]->setMinimumWidth(60);
}

void TFrmPrincipalRS::FormCreate(const LoginRepassado& login)
{
    // A reference into the shared data module, so the login is stored there for its other users.
    // It has to be in place before FormShow, which decides from it whether the parameters button
    // is visible.
    LoginContext& ctx = m_amb.dm.Login();
    ctx.LoginUsuario = login.login;
    ctx.NomeUsuario = login.nomeUsuario;
    // Keeps at most the first three characters; a shorter level stays whole.
    ctx.NivelAcesso = login.nivelAcesso.left(3);
    m_amb.dm.KOLV_Usuario_Lido = login.nomeUsuario;
    m_amb.dm.KOLV_Codigo = login.codigo;

    m_paineis[2]->setText(QString());
    m_paineis[3]->setText(TextoVersaoPrincipal(VersaoExe()));

    try {
        // Runs inside the constructor, hence before FormShow reads the status data over the same
        // connection.
        SemeiaParametroGeral(m_amb.dm.Conexao(), m_amb.hoje);
    } catch (...) {
        // The window still opens; the handler tells the user.
        relata(std::current_exception());
    }
}

void TFrmPrincipalRS::FormShow()
{
    const QFileInfo exe(m_amb.executavel);
    // When the executable's path does not exist, a null date is passed for the caption instead of
    // a file time.
    setWindowTitle(CaptionPrincipal(exe.exists() ? exe.lastModified() : QDateTime(), VersaoExe()));
    try {
        // Both panels are written after the read has succeeded, so a failure leaves them as they
        // were. If a handler takes the error, the visibility of the parameters button is still set
        // below.
        const DadosStatusPrincipal d = LeDadosStatusPrincipal(m_amb.dm.Conexao());
        m_paineis[0]->setText(d.exercicio);
        m_paineis[1]->setText(d.entidade);
    } catch (...) {
        relata(std::current_exception());
    }
    if (QAbstractButton* p = comando(QStringLiteral("ParametrosSpeedButton")))
        p->setVisible(ParametrosVisivel(m_amb.dm.Login()));
}

void TFrmPrincipalRS::showEvent(QShowEvent* event)
{
    VoldaForm<QMainWindow>::showEvent(event);
    // A spontaneous show comes from the window system, for instance on return from minimised.
    // FormShow runs once, on the first show asked for by the program.
    if (!m_mostrado && !event->spontaneous()) {
        m_mostrado = true;
        FormShow();
    }
}

QAbstractButton* TFrmPrincipalRS::comando(const QString& objectName) const
{
    // Searches the whole tree below the window, open MDI screens included, so a command's object
    // name should not be reused in a screen. Gives null when there is no match.
    return findChild<QAbstractButton*>(objectName);
}

QString TFrmPrincipalRS::textoPainel(int painel) const
{
    return m_paineis.at(painel)->text();
}

QMdiSubWindow* TFrmPrincipalRS::filhaAtiva() const
{
    // currentSubWindow still answers while another program is in front, where activeSubWindow
    // gives null. The visibility test leaves out a child that has closed but is not yet deleted.
    QMdiSubWindow* s = m_mdi->currentSubWindow();
    return s && s->isVisible() ? s : nullptr;
}

// Replaces the screen in the MDI area. Returns null, with no new screen, when there is no factory,
// when the current screen refuses to close or when the factory makes nothing.
QWidget* TFrmPrincipalRS::abreFilha(const ComandosPrincipal::FabricaTela& fabrica)
{
    if (!fabrica)
        return nullptr;
    if (QMdiSubWindow* atual = filhaAtiva()) {
        // A screen in the middle of a run refuses to close; then it stays
        // the only child.
        if (!atual->close())
            return nullptr;
    }
    // Called after the old screen has closed, so two screens do not exist side by side in use; if
    // it returns null, the area stays empty.
    QWidget* tela = fabrica();
    if (!tela)
        return nullptr;
    tela->setAttribute(Qt::WA_DeleteOnClose);
    // Holds back painting while the child is added and maximised, so that it does not flash at its
    // normal size. It must be paired with the call that turns updates on again.
    setUpdatesEnabled(false);
    QMdiSubWindow* sub = m_mdi->addSubWindow(tela);
    // A closed frame then deletes itself and leaves subWindowList, rather than staying there
    // hidden.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    setUpdatesEnabled(true);
    return tela;
}

void TFrmPrincipalRS::abreModal(const ComandosPrincipal::FabricaDialogo& fabrica)
{
    if (!fabrica)
        return;
    // The dialog has the window as its parent, but the pointer deletes it on return; otherwise a
    // new dialog would pile up under the window at each click.
    std::unique_ptr<QDialog> d(fabrica(this));
    if (d)
        d->exec();
}

void TFrmPrincipalRS::abreSobreFundo(const ComandosPrincipal::FabricaDialogo& fabrica)
{
    if (!fabrica)
        return;
    // Owned as in abreModal; the display must have ended when MostraModalFundo returns, because
    // the dialog is deleted right after it.
    std::unique_ptr<QDialog> d(fabrica(this));
    if (d)
        MostraModalFundo(*d);
}

// Works in two steps: with a screen open the click closes that screen, and a further click with
// none open ends the program.
void TFrmPrincipalRS::spSairClick()
{
    if (QMdiSubWindow* atual = filhaAtiva()) {
        // Closing releases the child (it deletes itself once).
        atual->close();
        // Returns even if the screen refused to close, so this click does not end the program over
        // a running job.
        return;
    }
    m_amb.encerraAplicacao();
}

void TFrmPrincipalRS::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the frame only when the frame itself has the keyboard, not
    // when an unhandled Esc bubbles up from a screen in the MDI area.
    QWidget* foco = QApplication::focusWidget();
    // With no focus widget the frame counts as having the keyboard. A screen's Esc is passed on to
    // the base class instead.
    if (event->key() == Qt::Key_Escape && (!foco || !m_mdi->isAncestorOf(foco))) {
        close();
        return;
    }
    VoldaForm<QMainWindow>::keyPressEvent(event);
}

void TFrmPrincipalRS::closeEvent(QCloseEvent* event)
{
    // Asks the screens to close first. One in the middle of a run can refuse, and it is then still
    // visible in the loop below.
    m_mdi->closeAllSubWindows();
    for (QMdiSubWindow* s : m_mdi->subWindowList()) {
        if (s->isVisible()) {
            // One remaining screen is enough to keep the frame open. Closed frames waiting for
            // deletion may still be in the list, which is why visibility is tested and not the
            // length of the list.
            event->ignore();
            return;
        }
    }
    VoldaForm<QMainWindow>::closeEvent(event);
}

} // namespace volda::shell
