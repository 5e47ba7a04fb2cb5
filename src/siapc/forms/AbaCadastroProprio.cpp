#include "siapc/forms/AbaCadastroProprio.h"

#include <algorithm>
#include <exception>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/db/DbError.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "siapc/forms/ModeloCadastroProprio.h"
#include "siapc/registros/CadastrosProprios.h"

namespace volda::siapc {

namespace {

using Tipo = CampoCadastro::Tipo;

QPushButton* botao(const char* nome, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QLatin1String(nome));
    return b;
}

} // namespace

AbaCadastroProprio::AbaCadastroProprio(CadastroProprio cadastro, const Nomes& nomes, CadastrosProprios& cadastros,
                                       ui::MessageDialogs& dialogs, Portao portao, QWidget* parent)
    : QWidget(parent)
    , m_cadastro(cadastro)
    , m_def(definicaoCadastro(cadastro))
    , m_cadastros(cadastros)
    , m_dialogs(dialogs)
    , m_portao(std::move(portao))
{
    setObjectName(QLatin1String(nomes.aba));
    m_pilha = new QStackedLayout(this);

    auto* lista = new QWidget;
    auto* v = new QVBoxLayout(lista);
    auto* barra = new QHBoxLayout;
    btnIncluir = botao(nomes.incluir, QStringLiteral("&Incluir"));
    btnAlterar = botao(nomes.alterar, QStringLiteral("&Alterar"));
    btnExcluir = botao(nomes.excluir, QStringLiteral("&Excluir"));
    barra->addWidget(btnIncluir);
    barra->addWidget(btnAlterar);
    barra->addWidget(btnExcluir);
    barra->addStretch(1);
    v->addLayout(barra);

    grade = new QTableView;
    grade->setObjectName(QLatin1String(nomes.grade));
    m_modelo = new ModeloCadastroProprio(m_def, m_cadastros.tabela(cadastro), this);
    grade->setModel(m_modelo);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setFocusPolicy(Qt::ClickFocus);
    grade->verticalHeader()->hide();
    // The name takes the room the other columns leave: a CNPJ or a code
    // needs no more than its contents. A reset of the model forgets the
    // columns' modes: they are set again after each.
    const auto larguras = [this] {
        QHeaderView* cabecalho = grade->horizontalHeader();
        for (std::size_t i = 0; i < m_def.grade.size(); ++i) {
            const bool nome = std::any_of(m_def.campos.begin(), m_def.campos.end(), [&](const CampoCadastro& c) {
                return c.tipo == Tipo::Nome && c.coluna == m_def.grade[i].first;
            });
            cabecalho->setSectionResizeMode(int(i), nome ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
        }
    };
    larguras();
    connect(m_modelo, &QAbstractItemModel::modelReset, this, larguras);
    grade->setStyleSheet(QStringLiteral(
        "QTableView { selection-background-color: rgb(255, 184, 149); selection-color: black; }"));
    grade->installEventFilter(this);
    v->addWidget(grade, 1);
    m_pilha->addWidget(lista);
    m_pilha->addWidget(montaPainel(nomes));
    m_pilha->setCurrentIndex(0);

    // A handler that fails reaches the user as a message, never the event loop.
    const auto protegido = [this](void (AbaCadastroProprio::*acao)()) {
        return [this, acao] {
            try {
                (this->*acao)();
            } catch (const db::DbError& e) {
                shell::Mensagem(m_dialogs, e.message(), ui::DialogType::Error);
            } catch (const std::exception& e) {
                shell::Mensagem(m_dialogs, QString::fromUtf8(e.what()), ui::DialogType::Error);
            }
        };
    };
    connect(btnIncluir, &QPushButton::clicked, this, protegido(&AbaCadastroProprio::Incluir));
    connect(btnAlterar, &QPushButton::clicked, this, protegido(&AbaCadastroProprio::Alterar));
    connect(btnExcluir, &QPushButton::clicked, this, protegido(&AbaCadastroProprio::Excluir));
    connect(btnConfirmar, &QPushButton::clicked, this, protegido(&AbaCadastroProprio::Confirmar));
    connect(btnCancelar, &QPushButton::clicked, this, protegido(&AbaCadastroProprio::Cancelar));
    connect(grade, &QTableView::doubleClicked, this, protegido(&AbaCadastroProprio::Alterar));
}

QWidget* AbaCadastroProprio::montaPainel(const Nomes& nomes)
{
    painel = new QWidget;
    painel->setObjectName(QLatin1String(nomes.painel));
    auto* v = new QVBoxLayout(painel);
    auto* g = new QGridLayout;
    int linha = 0;
    for (const CampoCadastro& c : m_def.campos) {
        QWidget* ed = nullptr;
        if (c.tipo == Tipo::Lista) {
            auto* cb = new QComboBox;
            cb->setObjectName(QStringLiteral("cb") + c.coluna);
            cb->addItems(c.itens);
            cb->setCurrentIndex(-1);
            ed = cb;
        } else {
            auto* le = new QLineEdit;
            le->setObjectName(QStringLiteral("ed") + c.coluna);
            le->setMaxLength(c.largura);
            if (c.tipo == Tipo::Ano)
                le->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), le));
            // A code is written by its digits: only digits are typed.
            if (c.tipo == Tipo::Codigo)
                le->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(c.largura)), le));
            if (c.tipo == Tipo::Nome) {
                connect(le, &QLineEdit::textEdited, le, [le](const QString& t) {
                    const int pos = le->cursorPosition();
                    le->setText(t.toUpper());
                    le->setCursorPosition(pos);
                });
            }
            ed = le;
        }
        ed->setToolTip(c.dica);
        ed->installEventFilter(this);
        auto* rotulo = new QLabel(c.rotulo);
        rotulo->setBuddy(ed);
        auto* legenda = new QLabel(c.legenda);
        legenda->setStyleSheet(QStringLiteral("color: red;"));
        g->addWidget(rotulo, linha, 0);
        g->addWidget(ed, linha, 1);
        g->addWidget(legenda, linha, 2);
        m_editores[c.coluna] = ed;
        if (!m_primeiroEditor)
            m_primeiroEditor = ed;
        ++linha;
    }
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    auto* botoes = new QHBoxLayout;
    btnConfirmar = botao(nomes.confirmar, QStringLiteral("&Confirmar"));
    btnCancelar = botao(nomes.cancelar, QStringLiteral("Cancela&r"));
    botoes->addStretch(1);
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnCancelar);
    v->addLayout(botoes);
    v->addStretch(1);
    return painel;
}

QWidget* AbaCadastroProprio::editor(const QString& coluna) const
{
    const auto it = m_editores.find(coluna);
    return it == m_editores.end() ? nullptr : it->second;
}

bool AbaCadastroProprio::emEdicao() const
{
    return m_pilha->currentIndex() == 1;
}

void AbaCadastroProprio::FechaPanel()
{
    m_pilha->setCurrentIndex(0);
    m_linha = -1;
    grade->setFocus(Qt::OtherFocusReason);
}

void AbaCadastroProprio::DesabilitaBotoes(bool habilita)
{
    btnIncluir->setEnabled(habilita);
    btnAlterar->setEnabled(habilita);
    btnExcluir->setEnabled(habilita);
}

void AbaCadastroProprio::recarrega()
{
    m_modelo->recarrega();
}

int AbaCadastroProprio::linhaAtual() const
{
    const QModelIndex i = grade->currentIndex();
    return i.isValid() ? i.row() : 0;
}

void AbaCadastroProprio::abrePainel()
{
    carregaEditores();
    m_pilha->setCurrentIndex(1);
    DesabilitaBotoes(false);
    if (m_primeiroEditor)
        m_primeiroEditor->setFocus(Qt::OtherFocusReason);
}

void AbaCadastroProprio::carregaEditores()
{
    const db::MemTable& t = m_cadastros.tabela(m_cadastro);
    for (const CampoCadastro& c : m_def.campos) {
        const QString v = t.value(m_linha, c.coluna).toString();
        QWidget* ed = m_editores.at(c.coluna);
        if (auto* cb = qobject_cast<QComboBox*>(ed)) {
            int escolhido = -1;
            if (!v.trimmed().isEmpty())
                for (int i = 0; i < cb->count(); ++i)
                    if (cb->itemText(i).left(c.largura) == v.left(c.largura))
                        escolhido = i;
            cb->setCurrentIndex(escolhido);
        } else if (auto* le = qobject_cast<QLineEdit*>(ed)) {
            le->setText(v);
        }
    }
}

ValoresCadastro AbaCadastroProprio::valoresDoPainel() const
{
    ValoresCadastro valores;
    for (const CampoCadastro& c : m_def.campos) {
        QWidget* ed = m_editores.at(c.coluna);
        if (auto* cb = qobject_cast<QComboBox*>(ed))
            valores[c.coluna] = cb->currentIndex() < 0 ? QString() : cb->currentText().left(c.largura);
        else if (auto* le = qobject_cast<QLineEdit*>(ed))
            valores[c.coluna] = le->text();
    }
    return valores;
}

void AbaCadastroProprio::Incluir()
{
    const auto id = m_portao();
    // Without the entity's tables there is nothing to include into.
    if (!id || !m_cadastros.aberto(m_cadastro))
        return;
    m_linha = m_cadastros.inclui(m_cadastro, id->ano, id->tipoEntidade, id->codGrpEnt);
    recarrega();
    grade->selectRow(m_linha);
    abrePainel();
}

void AbaCadastroProprio::Alterar()
{
    if (!m_portao())
        return;
    if (!m_cadastros.aberto(m_cadastro) || m_cadastros.tabela(m_cadastro).rowCount() == 0)
        return;
    m_linha = linhaAtual();
    abrePainel();
}

void AbaCadastroProprio::Excluir()
{
    if (!m_portao())
        return;
    if (!m_cadastros.aberto(m_cadastro) || m_cadastros.tabela(m_cadastro).rowCount() == 0)
        return;
    const ui::Button r = m_dialogs.messageBox(QStringLiteral("VOLDA"),
                                              QStringLiteral("Deseja Realmente Excluir o registro selecionado ?"),
                                              ui::BoxIcon::Question, ui::Button::Yes | ui::Button::No,
                                              ui::defaultNo());
    if (r != ui::Button::Yes)
        return;
    const bool ok = m_cadastros.exclui(m_cadastro, linhaAtual());
    recarrega();
    if (!ok)
        shell::Mensagem(m_dialogs, QStringLiteral("Erro ao Gravar o Regitro!!!"), ui::DialogType::Error);
}

void AbaCadastroProprio::Confirmar()
{
    if (m_linha < 0)
        return;
    const ValoresCadastro valores = valoresDoPainel();
    const QStringList falhas = VerificaCadastro(m_def, valores);
    for (const QString& m : falhas)
        shell::Mensagem(m_dialogs, m, ui::DialogType::Information);
    if (!falhas.isEmpty())
        return;
    const bool ok = m_cadastros.confirma(m_cadastro, m_linha, valores);
    recarrega();
    grade->selectRow(m_linha);
    if (!ok) {
        shell::Mensagem(m_dialogs, QStringLiteral("Erro ao Gravar o Regitro!!!"), ui::DialogType::Error);
        return;
    }
    FechaPanel();
    DesabilitaBotoes(true);
}

void AbaCadastroProprio::Cancelar()
{
    // The row's change goes, also one a refused save left pending, so that
    // it does not ride along with the next save of this table.
    m_cadastros.cancela(m_cadastro);
    recarrega();
    FechaPanel();
    DesabilitaBotoes(true);
}

bool AbaCadastroProprio::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, e);
    const int k = static_cast<QKeyEvent*>(e)->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    try {
        if (watched == grade) {
            if (enter) {
                Alterar();
                return true;
            }
            if (k == Qt::Key_Delete) {
                Excluir();
                return true;
            }
        } else if (qobject_cast<QComboBox*>(watched)) {
            if (enter) {
                focusNextChild();
                return true;
            }
        } else if (enter || k == Qt::Key_Down) {
            focusNextChild();
            return true;
        } else if (k == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    } catch (const std::exception& ex) {
        shell::Mensagem(m_dialogs, QString::fromUtf8(ex.what()), ui::DialogType::Error);
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace volda::siapc
