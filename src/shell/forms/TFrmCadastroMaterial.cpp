/*
 * Builds a dialog that shows units of measure in an editable grid, filters them and writes the
 * changed rows back. The grid works through m_modelo on the data set held by m_dados: an edit goes
 * to m_dados.Altera, and after a read or a save recarregado() tells the model that the data were
 * renewed. Filtering and closing both pass through deixaAlteracoes(), which settles unsaved edits
 * first. Button clicks, edits and closing run inside protege, which hands exceptions to the
 * caller's relataErro.
 */
#include "shell/forms/TFrmCadastroMaterial.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/forms/CentraNaTela.h"
#include "shell/forms/GradeRelacao.h"
#include "shell/funcoes/FuncoesDialogo.h"

namespace volda::shell {

TFrmCadastroMaterial::TFrmCadastroMaterial(DependenciasRelacao deps, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_deps(deps)
    , m_dados(deps.conexao, deps.dialogos, deps.trataErro)
{
    setObjectName(QStringLiteral("FrmCadastroMaterial"));
    resize(900, 560);

    CbFiltro = new QComboBox(this);
    CbFiltro->setObjectName(QStringLiteral("CbFiltro"));
    CbFiltro->addItems({QStringLiteral("Descrição"), QStringLiteral("UN")});
    // Filling an empty combo box selects its first item, so the selection is removed here. With
    // index -1 the first read by abreTabela uses FiltroMaterial::Nenhum.
    CbFiltro->setCurrentIndex(-1);
    EdFiltro = new QLineEdit(this);
    EdFiltro->setObjectName(QStringLiteral("EdFiltro"));
    // textEdited is emitted for typing but not for setText, so the handler does not call itself.
    // setText moves the cursor to the end; restoring the position lets the user type in the middle
    // of the text.
    connect(EdFiltro, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = EdFiltro->cursorPosition();
        EdFiltro->setText(t.toUpper());
        EdFiltro->setCursorPosition(pos);
    });
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the filter
    // field would then press one of them.
    btnFiltrar->setAutoDefault(false);

    auto* titulo = new QLabel(QStringLiteral("Cadastro de Unidade de Medida"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    titulo->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; padding: 6px;"
                                         " background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                         " stop:0 #008080, stop:1 black); }"));

    const QColor dica = palette().color(QPalette::ToolTipBase);
    // The list given to the SIGLA_TCE column begins with an empty entry, followed by the codes.
    QStringList siglas{QString()};
    siglas += CadastroMaterial::SiglasTCE();
    // The model works on the same cdsAux() whose hasChanges() decides in deixaAlteracoes whether
    // to ask.
    m_modelo = new ModeloRelacao(m_dados.cdsAux(),
                                 {{QStringLiteral("SIGLA"), QStringLiteral("Unid. Medida"), 70, true, {}, dica},
                                  {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 293, true, {}, dica},
                                  {QStringLiteral("SIGLA_TCE"), QStringLiteral("Unid. Medida TCE"), 95, true, siglas,
                                   QColor(255, 128, 0)}},
                                 this);
    m_modelo->setMaiusculas(true);
    m_modelo->setAoEditar([this](int linha, const QString& campo, const QString& valor) {
        // Capturing by reference is enough, since protege calls the function before it returns.
        protege([&] { m_dados.Altera(linha, campo, valor); });
    });
    Dbxml = new GradeRelacao(this);
    Dbxml->setObjectName(QStringLiteral("Dbxml"));
    Dbxml->setMarcaPreenchimento(false);
    Dbxml->setModelo(m_modelo);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumWidth(320);
    Memo1->setPlainText(CadastroMaterial::TextoAjuda().join(u'\n'));

    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnGravar->setAutoDefault(false);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setAutoDefault(false);

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Filtrar por: "), this));
    topo->addWidget(CbFiltro);
    topo->addWidget(new QLabel(QStringLiteral("Filtro: "), this));
    topo->addWidget(EdFiltro, 1);
    topo->addWidget(btnFiltrar);
    auto* meio = new QHBoxLayout;
    meio->addWidget(Dbxml, 1);
    meio->addWidget(Memo1);
    auto* barra = new QHBoxLayout;
    barra->addStretch();
    barra->addWidget(btnGravar);
    barra->addWidget(btnFechar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(topo);
    v->addWidget(titulo);
    v->addLayout(meio, 1);
    v->addLayout(barra);

    connect(btnFiltrar, &QPushButton::clicked, this, [this] { protege([this] { btnFiltrarClick(); }); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { protege([this] { btnGravarClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, &TFrmCadastroMaterial::reject);
}

int TFrmCadastroMaterial::exec()
{
    // This read runs outside protege: if it throws, the exception reaches the caller of exec and
    // the dialog is not shown.
    abreTabela();
    CentraNaTela(*this);
    return QDialog::exec();
}

void TFrmCadastroMaterial::abreTabela()
{
    // The indexes follow the order in which the constructor adds the items: 0 is Descricao, 1 is
    // Sigla, and -1 gives Nenhum. The text of EdFiltro is passed in all three cases.
    const FiltroMaterial f = CbFiltro->currentIndex() == 0 ? FiltroMaterial::Descricao
        : CbFiltro->currentIndex() == 1                    ? FiltroMaterial::Sigla
                                                           : FiltroMaterial::Nenhum;
    m_dados.AbreTabela_CadastroMaterial(f, EdFiltro->text());
    m_modelo->recarregado();
}

void TFrmCadastroMaterial::reject()
{
    // Starts as false so that an exception reported by protege keeps the dialog open, with the
    // list still on screen.
    bool deixa = false;
    protege([this, &deixa] { deixa = deixaAlteracoes(); });
    if (deixa)
        QDialog::reject();
}

bool TFrmCadastroMaterial::deixaAlteracoes()
{
    // Confirmed before hasChanges() is asked, so that a value still being typed in a cell can
    // count as a change.
    Dbxml->confirmaEdicao();
    if (!m_dados.cdsAux().hasChanges())
        return true;
    // The model is refreshed whether or not the save succeeded, and the save's result then goes
    // back to DeixaAlteracoes.
    return DeixaAlteracoes(m_deps.dialogos, [this] {
        const bool gravou = m_dados.Grava_CadastroMaterial();
        m_modelo->recarregado();
        return gravou;
    });
}

void TFrmCadastroMaterial::btnFiltrarClick()
{
    // A false answer leaves the present list in place, although the filter fields already show the
    // new choice.
    if (deixaAlteracoes())
        abreTabela();
}

void TFrmCadastroMaterial::btnGravarClick()
{
    // The result of the save is not used here: the dialog stays open after success and after
    // failure, and the model is refreshed in both cases.
    Dbxml->confirmaEdicao();
    m_dados.Grava_CadastroMaterial();
    m_modelo->recarregado();
}

void TFrmCadastroMaterial::protege(const std::function<void()>& f)
{
    // Without a relataErro the bare throw passes the same exception on to whoever called protege.
    // Otherwise the exception ends here, and code after the call goes on, as in reject().
    try {
        f();
    } catch (...) {
        if (!m_deps.relataErro)
            throw;
        m_deps.relataErro(std::current_exception());
    }
}

} // namespace volda::shell
