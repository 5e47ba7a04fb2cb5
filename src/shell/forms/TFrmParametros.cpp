/*
 * Builds the parameters dialog and moves one settings row between the data object and the
 * controls. Loading runs from the choice list through CARREGA_DADOS to mostraRegistro; editing
 * runs from a control's signal through controleAlterado, which sends the whole form to Altera as
 * one record. Confirmar saves that pending record and reject drops it. m_indiceAtual keeps the
 * entry whose row is loaded, so that a refused change can go back to it, and m_preenchendo keeps a
 * form being filled from being read back as an edit.
 */
#include "shell/forms/TFrmParametros.h"

#include <exception>

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/DbError.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/funcoes/FuncoesDialogo.h"

namespace volda::shell {

namespace {

QComboBox* lista(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* cb = new QComboBox(pai);
    cb->setObjectName(QLatin1String(nome));
    cb->addItems(itens);
    // Adding items to an empty combo box selects the first one; -1 takes that back, so an unset
    // value does not look like a choice.
    cb->setCurrentIndex(-1);
    return cb;
}

// The limit counts characters and binds text set by setText as well as typed text.
QLineEdit* edit(QWidget* pai, const char* nome, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(maximo);
    return e;
}

// A null or unknown value shows no entry.
void defineLista(QComboBox* cb, const QString& valor)
{
    // findText compares the whole text and its case and gives -1 when nothing fits, which
    // setCurrentIndex takes as no selection. Padding goes first, so "S " finds "S" while "s" finds
    // nothing.
    cb->setCurrentIndex(cb->findText(valor.trimmed()));
}

// The reverse of defineLista: no selection comes back as a null string, not as one of the options.
QString valorLista(const QComboBox* cb)
{
    return cb->currentIndex() < 0 ? QString() : cb->currentText();
}

} // namespace

// Keeps references to dm and dialogos, so both must outlive the dialog. The row is loaded by the
// first showEvent, not here.
TFrmParametros::TFrmParametros(Tdm& dm, ui::MessageDialogs& dialogos, AjudaImportaArqAuxiliar ajuda,
                               QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_dialogos(dialogos)
    , m_dados(dm, dialogos)
    , m_ajuda(std::move(ajuda))
    , m_escolhePasta([](QWidget* pai) {
        // Gives an empty string on cancel, which escolhePastaPara takes as "leave the field
        // alone".
        return QFileDialog::getExistingDirectory(pai, QStringLiteral("Selecione a pasta"));
    })
{
    setObjectName(QStringLiteral("FrmParametros"));
    setWindowTitle(QStringLiteral("PARÂMETROS"));
    montaTela();
}

// Creates the controls first, then the layouts, then the connections. The default tab order
// follows the order of creation, so moving a block also moves its place under the Tab key.
void TFrmParametros::montaTela()
{
    m_cbEmpresa = new QComboBox(this);
    m_cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
    m_cbEmpresa->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_cbEmpresa->setMaxVisibleItems(12);
    m_cbContratoPad = lista(this, "cbContratoPad", {QStringLiteral("C"), QStringLiteral("N")});

    m_pnlConfig = new QWidget(this);
    m_pnlConfig->setObjectName(QStringLiteral("pnlConfiguracao"));
    m_cbCtaDisp = lista(m_pnlConfig, "cbCtaDisp", {QStringLiteral("R"), QStringLiteral("C")});
    m_cbCadRelacFicha = lista(m_pnlConfig, "cbCadRelacFicha", {QStringLiteral("S"), QStringLiteral("N")});
    m_edRubZeros = edit(m_pnlConfig, "edRubZeros", 10);
    // Takes none to ten zeros: "000" can be typed, "010" cannot. A validator checks typing and
    // pasting but not setText, so a stored value of another shape is still shown.
    m_edRubZeros->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("0{0,10}")), m_edRubZeros));
    m_edLicano = edit(m_pnlConfig, "edLicano", 4);
    // Takes none to four digits, so "20" or an empty field passes here. SALVAR_PARAM can still
    // refuse the year, and Confirmar then puts the focus on this field.
    m_edLicano->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_edLicano));
    m_edMunicipio = edit(m_pnlConfig, "edMunicipio", 50);
    m_cbFormaImporta = lista(m_pnlConfig, "cbFormaImporta", {QStringLiteral("A"), QStringLiteral("N")});
    m_btnAjuda = new QPushButton(QStringLiteral("?"), m_pnlConfig);
    m_btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    // Push buttons in a dialog are auto-default, so Enter in a field would press one. This is
    // turned off on the five buttons of the form, and Enter while filling a field neither saves
    // nor opens a folder picker.
    m_btnAjuda->setAutoDefault(false);
    // The folders keep their case: file names are case-sensitive here.
    m_edPathPad = edit(m_pnlConfig, "edPathPad", 255);
    m_btnPastaPad = new QPushButton(QStringLiteral("..."), m_pnlConfig);
    m_btnPastaPad->setObjectName(QStringLiteral("btnPastaPad"));
    m_btnPastaPad->setAutoDefault(false);
    m_edPathMgs = edit(m_pnlConfig, "edPathMgs", 255);
    m_btnPastaMgs = new QPushButton(QStringLiteral("..."), m_pnlConfig);
    m_btnPastaMgs->setObjectName(QStringLiteral("btnPastaMgs"));
    m_btnPastaMgs->setAutoDefault(false);

    auto* config = new QGridLayout(m_pnlConfig);
    config->setContentsMargins(0, 0, 0, 0);
    // Both helpers below advance this one counter, so the order of the calls is the order on
    // screen: six calls of linha fill rows 0 to 5 and the two folder groups rows 6 and 7.
    int l = 0;
    auto linha = [&](const QString& rotulo, QWidget* w, QWidget* extra = nullptr) {
        config->addWidget(new QLabel(rotulo, m_pnlConfig), l, 0);
        config->addWidget(w, l, 1);
        if (extra)
            config->addWidget(extra, l, 2);
        ++l;
    };
    linha(QStringLiteral("Disponibilidade da conta, utilize (R) para conta reduzida ou C para Conta Completa"),
          m_cbCtaDisp);
    linha(QStringLiteral("Unidade orçamentária vinculada á ficha ? Utilize (S) para Sim ou (N) para Não"),
          m_cbCadRelacFicha);
    linha(QStringLiteral("Máscara da rubrica da despesa"), m_edRubZeros,
          new QLabel(QStringLiteral("Exemplo : 000"), m_pnlConfig));
    linha(QStringLiteral("Ano da licitação para geração do LICITACON a partir de"), m_edLicano,
          new QLabel(QStringLiteral("Exemplo : 2019"), m_pnlConfig));
    linha(QStringLiteral("Nome do Município"), m_edMunicipio);
    linha(QStringLiteral("Arquivos auxiliares importação, utilize (A) forma antiga ou (N) para forma nova"),
          m_cbFormaImporta, m_btnAjuda);
    auto grupoPasta = [&](const QString& titulo, QLineEdit* e, QPushButton* b) {
        auto* g = new QGroupBox(titulo, m_pnlConfig);
        auto* h = new QHBoxLayout(g);
        h->addWidget(e, 1);
        h->addWidget(b);
        // One row high and three columns wide, to cover the label, control and extra columns that
        // linha uses.
        config->addWidget(g, l++, 0, 1, 3);
    };
    grupoPasta(QStringLiteral("SIAPC - Caminho padrão para arquivos do PAD (Máximo 255 Caracteres)"),
               m_edPathPad, m_btnPastaPad);
    grupoPasta(QStringLiteral("SIAPC - Caminho padrão para arquivos do MGS (Máximo 255 Caracteres)"),
               m_edPathMgs, m_btnPastaMgs);

    m_btnConfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    m_btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    m_btnConfirmar->setAutoDefault(false);
    m_btnCancelar = new QPushButton(QStringLiteral("Cancela&r"), this);
    m_btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    m_btnCancelar->setAutoDefault(false);

    auto* contrato = new QHBoxLayout;
    contrato->addWidget(
        new QLabel(QStringLiteral("Gerar contrato por, utilize (C) para Código ou (N) para Número"), this), 1);
    contrato->addWidget(m_cbContratoPad);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_btnConfirmar);
    botoes->addWidget(m_btnCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_cbEmpresa);
    layout->addLayout(contrato);
    layout->addWidget(m_pnlConfig);
    layout->addStretch();
    layout->addLayout(botoes);

    // activated fires for a choice by the user but not for setCurrentIndex, so the index changes
    // made in showEvent and EscolhaAlterada do not come back as new choices.
    connect(m_cbEmpresa, &QComboBox::activated, this, &TFrmParametros::EscolhaAlterada);
    for (QComboBox* cb : {m_cbContratoPad, m_cbCtaDisp, m_cbCadRelacFicha, m_cbFormaImporta})
        connect(cb, &QComboBox::activated, this, &TFrmParametros::controleAlterado);
    // textEdited, unlike textChanged, stays silent on setText, so filling the form does not count
    // as editing it.
    for (QLineEdit* e : {m_edRubZeros, m_edLicano, m_edPathPad, m_edPathMgs})
        connect(e, &QLineEdit::textEdited, this, &TFrmParametros::controleAlterado);
    connect(m_edMunicipio, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString maiusculo = t.toUpper();
        if (maiusculo != t) {
            // setText moves the cursor to the end, so its place is kept and restored. Typing "a"
            // into "SO" after the S gives "SaO" with the cursor at 2; the text becomes "SAO" and
            // the cursor goes back to 2, not 3.
            const int cursor = m_edMunicipio->cursorPosition();
            m_edMunicipio->setText(maiusculo);
            m_edMunicipio->setCursorPosition(cursor);
        }
        // Comes after the change to capitals, so the pending record gets the text as shown.
        controleAlterado();
    });
    connect(m_btnAjuda, &QPushButton::clicked, this, &TFrmParametros::Ajuda);
    connect(m_btnPastaPad, &QPushButton::clicked, this, &TFrmParametros::PastaPad);
    connect(m_btnPastaMgs, &QPushButton::clicked, this, &TFrmParametros::PastaMgs);
    connect(m_btnConfirmar, &QPushButton::clicked, this, &TFrmParametros::Confirmar);
    connect(m_btnCancelar, &QPushButton::clicked, this, &TFrmParametros::reject);
}

void TFrmParametros::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events also come when a hidden or minimised dialog returns; loading again would replace
    // what the user has pending.
    if (m_mostrado)
        return;
    m_mostrado = true;
    QStringList entradas;
    try {
        entradas = m_dados.CARREGA_COMBO_EMPRESA();
    } catch (const db::DbError& e) {
        Mensagem(m_dialogos, QStringLiteral("Erro: ") + e.message(), ui::DialogType::Error);
    }
    m_cbEmpresa->clear();
    m_cbEmpresa->addItems(entradas);
    // The load below asks for type C, company 0 whatever the list holds, so the first entry must
    // be the one for that row. After a failed read the list is empty, the index is -1 and the row
    // is still requested.
    m_indiceAtual = entradas.isEmpty() ? -1 : 0;
    m_cbEmpresa->setCurrentIndex(m_indiceAtual);
    m_dados.CARREGA_DADOS(QStringLiteral("C"), QStringLiteral("0"));
    mostraRegistro();
}

void TFrmParametros::EscolhaAlterada(int indice)
{
    // Picking the entry already loaded does nothing; a reload could replace the pending edits.
    if (indice < 0 || indice == m_indiceAtual)
        return;
    // The entry's text is the key: type and company are parsed back out of it, so the format
    // written by CARREGA_COMBO_EMPRESA and the one read here must agree.
    const EscolhaParametro escolha = InterpretaEscolha(m_cbEmpresa->itemText(indice));
    if (!m_dados.CARREGA_DADOS(escolha.Tipo, escolha.Empresa)) {
        // The pending row stays, and so does the entry that names it.
        m_cbEmpresa->setCurrentIndex(m_indiceAtual);
        return;
    }
    // Moved once the load has succeeded, since the refusal branch above relies on it still naming
    // the old row.
    m_indiceAtual = indice;
    m_cbEmpresa->setCurrentIndex(indice);
    mostraRegistro();
}

void TFrmParametros::Confirmar()
{
    const bool ok = m_dados.SALVAR_PARAM();
    Mensagem(m_dialogos, m_dados.FMsg(), ok ? ui::DialogType::Information : ui::DialogType::Error);
    // Shows the record as the data object holds it after the attempt. The focus is set after this
    // and after the message, so that neither can take it away again.
    mostraRegistro();
    // The refusal points at its field.
    if (m_dados.CampoRecusado() == u"LICANO")
        m_edLicano->setFocus(Qt::OtherFocusReason);
    else if (m_dados.CampoRecusado() == u"RUBZEROS")
        m_edRubZeros->setFocus(Qt::OtherFocusReason);
}

void TFrmParametros::Ajuda()
{
    if (m_ajuda)
        m_ajuda();
}

void TFrmParametros::PastaPad() { escolhePastaPara(m_edPathPad); }

void TFrmParametros::PastaMgs() { escolhePastaPara(m_edPathMgs); }

void TFrmParametros::escolhePastaPara(QLineEdit* e)
{
    // An empty picker function counts as a cancelled choice.
    const QString pasta = m_escolhePasta ? m_escolhePasta(this) : QString();
    if (pasta.isEmpty())
        return;
    QString texto = QDir::toNativeSeparators(pasta);
    // The stored folder ends in a separator: "/dados/pad" becomes "/dados/pad/", while the root
    // "/" already has it and stays as it is.
    if (!texto.endsWith(QDir::separator()))
        texto += QDir::separator();
    e->setText(texto);
    // setText sends no textEdited, so the new folder has to be reported by hand or it would not
    // reach the pending record.
    controleAlterado();
}

// QDialog brings Esc and the closing of the window here too, so the pending edits are dropped in
// one place for them and for the button.
void TFrmParametros::reject()
{
    m_dados.Cancela();
    QDialog::reject();
}

void TFrmParametros::controleAlterado()
{
    if (!m_preenchendo)
        m_dados.Altera(registroDosControles());
}

// Must list the same nine fields as mostraRegistro; one left out would reach Altera with its
// default value. The fields of a hidden panel are read too and hold what mostraRegistro put there.
RegistroParametro TFrmParametros::registroDosControles() const
{
    RegistroParametro r;
    r.CONTRATO_PAD = valorLista(m_cbContratoPad);
    r.CTA_DISP = valorLista(m_cbCtaDisp);
    r.CAD_RELAC_FICHA = valorLista(m_cbCadRelacFicha);
    r.RUBZEROS = m_edRubZeros->text();
    r.LICANO = m_edLicano->text();
    r.MUNICIPIO = m_edMunicipio->text();
    r.FORMA_IMPORTA_ARQAUX = valorLista(m_cbFormaImporta);
    r.PATH_ARQUIVO_EXEC_UG = m_edPathPad->text();
    r.PATH_ARQUIVO_MGS_UG = m_edPathMgs->text();
    return r;
}

void TFrmParametros::mostraRegistro()
{
    // While this is set the controls hold a mix of the old row and the new, and controleAlterado
    // must not send that mix to Altera.
    m_preenchendo = true;
    const RegistroParametro& r = m_dados.Registro();
    defineLista(m_cbContratoPad, r.CONTRATO_PAD);
    defineLista(m_cbCtaDisp, r.CTA_DISP);
    defineLista(m_cbCadRelacFicha, r.CAD_RELAC_FICHA);
    m_edRubZeros->setText(r.RUBZEROS);
    m_edLicano->setText(r.LICANO);
    m_edMunicipio->setText(r.MUNICIPIO);
    defineLista(m_cbFormaImporta, r.FORMA_IMPORTA_ARQAUX);
    m_edPathPad->setText(r.PATH_ARQUIVO_EXEC_UG);
    m_edPathMgs->setText(r.PATH_ARQUIVO_MGS_UG);
    // The type comes from the loaded row, not from the choice list, so the panel fits the data
    // even after a refused change of entry.
    m_pnlConfig->setVisible(m_dados.Tipo() == QLatin1String("C"));
    m_preenchendo = false;
}

} // namespace volda::shell
