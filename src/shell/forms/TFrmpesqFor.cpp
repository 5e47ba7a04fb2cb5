/*
 * Runs a modal supplier search by name and CNPJ/CPF and gives back the chosen supplier.
 * btnProcurarClick() fetches the matches into m_resultado, and mostraResultado() copies them to
 * the grid in the same order. Grid row n is therefore element n of m_resultado, which
 * FornecedorAtual() relies on and ordenaPor() keeps by sorting the vector and refilling the grid.
 * m_cnpjInvalido ties the number check to the search: while it is set, no search runs.
 */
#include "shell/forms/TFrmpesqFor.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/MessageDialogs.h"
#include "shell/forms/GradePesquisa.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::shell {

TFrmpesqFor::TFrmpesqFor(db::Connection& conexao, ui::MessageDialogs& dialogos,
                         telemetry::GoogleAnalyticsProvider* telemetria, QWidget* parent)
    : VoldaForm<QDialog>(telemetria, parent,
                         Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_conexao(conexao)
    , m_dialogos(dialogos)
{
    setObjectName(QStringLiteral("FrmpesqFor"));
    setWindowTitle(QStringLiteral("Pesquisa Fornecedor"));
    resize(640, 420);

    edNome = new QLineEdit(this);
    edNome->setObjectName(QStringLiteral("edNome"));
    edNome->setToolTip(QStringLiteral("Digite o início do nome; um \";\" antes de uma palavra a procura em "
                                      "qualquer parte do nome"));
    edCnpj = new QLineEdit(this);
    edCnpj->setObjectName(QStringLiteral("edCnpj"));
    btnProcurar = new QPushButton(QStringLiteral("&Procurar"), this);
    btnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    // QDialog clicks an auto-default button on Enter. The buttons here opt out, because
    // eventFilter() gives Enter a different meaning in the edits and in the grid.
    btnProcurar->setAutoDefault(false);
    grid = new GradePesquisa(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->DefineColunas({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("CNPJ/CPF")});
    grid->setColumnWidth(1, 330);
    // The CNPJ/CPF takes the room to its right: a CNPJ is never cut.
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setSectionsClickable(true);
    btnConfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmar->setAutoDefault(false);
    btnCancelar = new QPushButton(QStringLiteral("Cancela&r"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    btnIncluir = new QPushButton(QStringLiteral("&Incluir"), this);
    btnIncluir->setObjectName(QStringLiteral("btnIncluir"));
    btnIncluir->setAutoDefault(false);

    auto* campos = new QHBoxLayout;
    auto* cNome = new QVBoxLayout;
    cNome->addWidget(new QLabel(QStringLiteral("NOME - Digite o nome e pressione <ENTER>"), this));
    cNome->addWidget(edNome);
    auto* cCnpj = new QVBoxLayout;
    cCnpj->addWidget(new QLabel(QStringLiteral("CNPJ/CPF e pressione <ENTER>"), this));
    cCnpj->addWidget(edCnpj);
    campos->addLayout(cNome, 2);
    campos->addLayout(cCnpj, 1);
    campos->addWidget(btnProcurar, 0, Qt::AlignBottom);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnIncluir);
    botoes->addStretch();
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnCancelar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(campos);
    v->addWidget(grid, 1);
    v->addLayout(botoes);

    edNome->installEventFilter(this);
    edCnpj->installEventFilter(this);
    grid->installEventFilter(this);
    // setText() puts the cursor at the end, so its position is saved and restored. Typing "a"
    // before "SILVA" leaves the cursor at 1; without the restore it would jump to 6. textEdited is
    // not emitted by setText(), so this does not call itself.
    connect(edNome, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = edNome->cursorPosition();
        edNome->setText(t.toUpper());
        edNome->setCursorPosition(pos);
    });
    // A changed number has not been checked yet, so the block on searching is lifted until
    // edCnpjExit() runs again.
    connect(edCnpj, &QLineEdit::textEdited, this, [this] { m_cnpjInvalido = false; });
    connect(btnProcurar, &QPushButton::clicked, this, &TFrmpesqFor::btnProcurarClick);
    connect(btnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Goes through the button, as Enter in the grid does, so both confirm by the same path.
    connect(grid, &QAbstractItemView::doubleClicked, btnConfirmar, &QPushButton::click);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmpesqFor::ordenaPor);
}

void TFrmpesqFor::showEvent(QShowEvent* event)
{
    VoldaForm<QDialog>::showEvent(event);
    btnIncluir->hide();
    edNome->setFocus(Qt::OtherFocusReason);
}

bool TFrmpesqFor::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == grid && enter) {
            btnConfirmar->click();
            return true;
        }
        // Keys without text, such as the arrows, pass, and so do Backspace and Enter. Of the rest,
        // "7" passes and "." is swallowed.
        if (watched == edCnpj && !enter && k->key() != Qt::Key_Backspace && !k->text().isEmpty()
            && !(k->text().size() == 1 && k->text()[0] >= u'0' && k->text()[0] <= u'9'))
            return true;   // only digits are typed into the number
        if ((watched == edNome || watched == edCnpj) && enter) {
            // edCnpjExit() has already shown the message and put the focus back, so the key is
            // just consumed.
            if (watched == edCnpj && !edCnpjExit())
                return true;
            // Leaving edCnpj sends it a FocusOut at once, so the number is checked and formatted
            // before the click starts the search.
            btnProcurar->setFocus(Qt::OtherFocusReason);
            btnProcurar->click();
            return true;
        }
    } else if (watched == edCnpj && e->type() == QEvent::FocusIn) {
        // Editing works on bare digits; edCnpjExit() puts the formatted text back on leaving.
        edCnpj->setText(SomenteNumeros(edCnpj->text()));
    } else if (watched == edCnpj && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Switching to another window or opening a popup menu is not leaving the field. Checking
        // then would bring up the error box while the user is still entering the number.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            edCnpjExit();
    }
    return VoldaForm<QDialog>::eventFilter(watched, e);
}

bool TFrmpesqFor::edCnpjExit()
{
    const DocumentoVerificado d = VerificaCnpjCpf(edCnpj->text());
    if (!d.valido) {
        // Set before the box opens, so that a click on the search button that is still to be
        // delivered finds the flag and does nothing.
        m_cnpjInvalido = true;
        m_dialogos.messageBox(QStringLiteral("Atenção"), d.mensagem, ui::BoxIcon::Error, ui::Button::Ok);
        edCnpj->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_cnpjInvalido = false;
    edCnpj->setText(d.texto);
    return true;
}

void TFrmpesqFor::btnProcurarClick()
{
    if (m_cnpjInvalido)
        return;
    m_resultado = PesquisaFornecedores(m_conexao, edNome->text(), edCnpj->text());
    mostraResultado();
    // With the focus on the grid, the next Enter confirms the current row.
    grid->setFocus(Qt::OtherFocusReason);
}

void TFrmpesqFor::mostraResultado()
{
    QList<QStringList> linhas;
    linhas.reserve(qsizetype(m_resultado.size()));
    for (const FornecedorPesquisa& f : m_resultado)
        linhas.append({QString::number(f.CODIF), f.NOME, f.INSMF});
    grid->DefineLinhas(linhas);
}

void TFrmpesqFor::ordenaPor(int coluna)
{
    // Pending events may run handlers that replace m_resultado, so no iterator or reference into
    // it may be taken before this call.
    QCoreApplication::processEvents();
    auto chave = [coluna](const FornecedorPesquisa& f) -> QString {
        return coluna == 1 ? f.NOME : f.INSMF;
    };
    // Codes compare as numbers, so 9 comes before 10; as text, "10" would come first. The sort is
    // stable: ordering by name and then by CNPJ/CPF keeps rows with an equal number in name order.
    if (coluna == 0)
        std::stable_sort(m_resultado.begin(), m_resultado.end(),
                         [](const FornecedorPesquisa& a, const FornecedorPesquisa& b) { return a.CODIF < b.CODIF; });
    else
        std::stable_sort(m_resultado.begin(), m_resultado.end(),
                         [&](const FornecedorPesquisa& a, const FornecedorPesquisa& b) { return chave(a) < chave(b); });
    mostraResultado();
}

std::optional<FornecedorPesquisa> TFrmpesqFor::Pesquisa(db::Connection& conexao,
                                                       telemetry::GoogleAnalyticsProvider* telemetria,
                                                       ui::MessageDialogs& dialogos, QWidget* parent)
{
    // The dialog lives on the stack and still holds its result after exec(), so the row can be
    // read once it has closed. An accepted but empty result also gives nullopt, which callers
    // cannot tell from a cancel.
    TFrmpesqFor d(conexao, dialogos, telemetria, parent);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.FornecedorAtual();
}

std::optional<FornecedorPesquisa> TFrmpesqFor::FornecedorAtual() const
{
    const int linha = grid->LinhaAtual();
    // Covers a grid without a current row as well as an index past the result. The row is returned
    // by value and outlives the dialog.
    if (linha < 0 || linha >= int(m_resultado.size()))
        return std::nullopt;
    return m_resultado[size_t(linha)];
}

int TFrmpesqFor::codif() const
{
    const auto f = FornecedorAtual();
    return f ? f->CODIF : 0;
}

} // namespace volda::shell
