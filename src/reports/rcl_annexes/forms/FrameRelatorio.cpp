#include "reports/rcl_annexes/forms/FrameRelatorio.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/forms/TEvDateEdit.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/rcl_annexes/anexos/ModuloRelatorio.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "reports/rcl_annexes/consultas/ArgumentosRelatorio.h"
#include "shell/basedados/Tdm.h"
#include "shell/forms/TfrmAguardeVista.h"
#include "shell/relatorios/RelatorioLinhaComando.h"
#include "shell/funcoes/Recusas.h"
#include "shell/forms/RecusaDatas.h"

namespace volda::anexos {

FrameRelatorio::FrameRelatorio(DependenciasRelatorio& deps, ModuloRelatorio& modulo, const QString& titulo,
                               const QStringList& itens, MontaRelatorio monta, QWidget* parent)
    : QWidget(parent), m_deps(deps), m_modulo(modulo), m_monta(std::move(monta))
{
    auto* raiz = new QVBoxLayout(this);
    auto* faixa = new QLabel(titulo, this);
    faixa->setObjectName(QStringLiteral("lblTitulo"));
    faixa->setStyleSheet(QStringLiteral("background: #006666; color: white; font-weight: bold; font-size: 14pt;"
                                        " padding: 6px;"));
    raiz->addWidget(faixa);

    auto* linha = new QHBoxLayout;
    auto* grpEntidade = new QGroupBox(QStringLiteral("  Entidade Contábil  "), this);
    auto* le = new QHBoxLayout(grpEntidade);
    m_edEmpresa = new QLineEdit(grpEntidade);
    m_edEmpresa->setObjectName(QStringLiteral("edEmpresa"));
    m_edEmpresa->setMaximumWidth(70);
    m_edEmpresa->installEventFilter(this);
    auto* btnEntidade = new QPushButton(QStringLiteral("..."), grpEntidade);
    btnEntidade->setObjectName(QStringLiteral("btnEntidade"));
    btnEntidade->setMaximumWidth(30);
    m_lblNome = new QLabel(grpEntidade);
    m_lblNome->setObjectName(QStringLiteral("lblNome"));
    m_lblNome->setMinimumWidth(320);
    le->addWidget(m_edEmpresa);
    le->addWidget(btnEntidade);
    le->addWidget(m_lblNome, 1);
    auto* grpPeriodo = new QGroupBox(QStringLiteral("Período"), this);
    auto* lp = new QHBoxLayout(grpPeriodo);
    m_dtIni = new controls::TEvDateEdit(grpPeriodo);
    m_dtIni->setObjectName(QStringLiteral("dtIni"));
    m_dtFim = new controls::TEvDateEdit(grpPeriodo);
    m_dtFim->setObjectName(QStringLiteral("dtFim"));
    for (controls::TEvDateEdit* d : {m_dtIni, m_dtFim})
        d->setShowButton(true);
    shell::RecusaDatasComAviso(m_deps.dialogs, {{m_dtIni, QStringLiteral("De:")}, {m_dtFim, QStringLiteral("Até:")}});
    lp->addWidget(new QLabel(QStringLiteral("De:"), grpPeriodo));
    lp->addWidget(m_dtIni);
    lp->addWidget(new QLabel(QStringLiteral("Até:"), grpPeriodo));
    lp->addWidget(m_dtFim);
    linha->addWidget(grpEntidade, 1);
    linha->addWidget(grpPeriodo);
    raiz->addLayout(linha);

    m_lista = new QTreeWidget(this);
    m_lista->setObjectName(QStringLiteral("ListView1"));
    m_lista->setHeaderLabels({QStringLiteral("LISTA DE ANEXOS")});
    m_lista->setRootIsDecorated(false);
    m_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The printed mark fits the text line: marking a row never moves the
    // rows below it.
    const int linhaTexto = m_lista->fontMetrics().height();
    m_lista->setIconSize(QSize(linhaTexto, linhaTexto));
    m_lista->setUniformRowHeights(true);
    for (const QString& i : itens)
        new QTreeWidgetItem(m_lista, {i});
    raiz->addWidget(m_lista, 1);

    connect(m_edEmpresa, &QLineEdit::editingFinished, this, &FrameRelatorio::edEmpresaExit);
    connect(btnEntidade, &QPushButton::clicked, this, &FrameRelatorio::btnEntidadeClick);
    connect(m_lista, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ListView1Click(item); });
}

void FrameRelatorio::edEmpresaExit()
{
    m_lblNome->clear();
    try {
        // Letters, like a number that names no entity, open the search, as
        // on every screen that takes an entity.
        if (shell::CodigoDigitado(m_edEmpresa->text()) && m_modulo.LocalizaEntidade(m_edEmpresa->text()))
            m_lblNome->setText(m_modulo.nomeEnt);
        else if (!m_edEmpresa->text().trimmed().isEmpty())
            btnEntidadeClick();
    } catch (const ErroRelatorio& e) {
        shell::MostraRecusa(m_deps.dialogs, e.mensagem());
    } catch (...) {
        if (!m_deps.relataErro)
            throw;
        m_deps.relataErro(std::current_exception());
    }
}

void FrameRelatorio::btnEntidadeClick()
{
    if (!m_deps.pesquisaEntidade)
        return;
    if (const auto e = m_deps.pesquisaEntidade(this)) {
        m_edEmpresa->setText(e->first);
        m_lblNome->setText(e->second);
        m_modulo.LocalizaEntidade(e->first);
    } else if (!entidadeExiste()) {
        // Search cancelled over a code that names no entity: the field
        // keeps only entities that exist (empty: the whole municipality).
        m_edEmpresa->clear();
        m_lblNome->clear();
    }
    if (m_edEmpresa->isEnabled())
        m_edEmpresa->setFocus();
}

void FrameRelatorio::ListView1Click(QTreeWidgetItem* item)
{
    if (!executa(item ? std::optional<int>(m_lista->indexOfTopLevelItem(item)) : std::nullopt))
        return;
    // The mark of a printed statement.
    item->setIcon(0, style()->standardIcon(QStyle::SP_DialogApplyButton));
}

bool FrameRelatorio::ImprimeItem(int indice)
{
    return executa(indice);
}

bool FrameRelatorio::executa(std::optional<int> indice)
{
    std::optional<report::Report> relatorio;
    try {
        if (!entidadeExiste())
            throw ErroRelatorio(shell::RecusaEntidadeNaoEncontrada(m_edEmpresa->text()));
        auto aguarde = std::make_unique<shell::TfrmAguardeVista>(window());
        aguarde->Exibe();
        m_modulo.DefinePeriodo(m_edEmpresa->text(), m_dtIni->DateText(), m_dtFim->DateText());
        if (indice) {
            // A period typed backwards is told as such, before it is taken
            // for a period without data.
            PeriodoInformado(m_modulo.dtIni, m_modulo.dtFim);
            if (const auto motivo = semDados()) {
                aguarde.reset();
                m_deps.dialogs.messageDlg(*motivo, ui::DialogType::Information, ui::Button::Ok);
                return false;
            }
            if (antesDoRelatorio)
                antesDoRelatorio();
            relatorio = m_monta(*indice);
        }
    } catch (const shell::SemDadosRelatorio& e) {
        m_deps.dialogs.messageDlg(e.mensagem(), ui::DialogType::Information, ui::Button::Ok);
        return false;
    } catch (const ErroRelatorio& e) {
        shell::MostraRecusa(m_deps.dialogs, e.mensagem());
        return false;
    } catch (...) {
        if (!m_deps.relataErro)
            throw;
        m_deps.relataErro(std::current_exception());
        return false;
    }
    if (!relatorio)
        return false;
    if (m_deps.imprime)
        m_deps.imprime(*relatorio, window());
    return true;
}

std::optional<QString> FrameRelatorio::semDados()
{
    const QString formato = QStringLiteral("dd.MM.yyyy");
    bool numero = false;
    const int codigo = m_edEmpresa->text().trimmed().toInt(&numero);
    return shell::semDadosParaRelatorio(m_deps.dm.Conexao(), numero ? std::optional<int>(codigo) : std::nullopt,
                                        QString(), QDate::fromString(m_modulo.dtIni, formato),
                                        QDate::fromString(m_modulo.dtFim, formato));
}

bool FrameRelatorio::entidadeExiste()
{
    const QString codigo = m_edEmpresa->text().trimmed();
    if (codigo.isEmpty())
        return true;
    return shell::CodigoDigitado(codigo) && m_modulo.LocalizaEntidade(codigo);
}

bool FrameRelatorio::eventFilter(QObject* obj, QEvent* event)
{
    if (obj == m_edEmpresa && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (k == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(obj, event);
}

} // namespace volda::anexos
