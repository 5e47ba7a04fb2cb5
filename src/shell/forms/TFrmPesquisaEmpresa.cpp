/*
 * Shows the entities in a grid and gives back the one under the cursor. Pesquisa wraps the whole
 * path: it builds the dialog, exec reads the list once and runs the modal loop, and EmpresaAtual
 * turns the grid row into an entry of m_empresas. The grid and the vector are matched by position
 * alone.
 */
#include "shell/forms/TFrmPesquisaEmpresa.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/forms/CentraNaTela.h"
#include "shell/forms/GradePesquisa.h"

namespace volda::shell {

// CustomizeWindowHint with the title hint asks for a title bar without a close button.
TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(db::Connection& conexao, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_conexao(conexao)
    , m_grid(new GradePesquisa(this))
    , m_btnOk(new QPushButton(QStringLiteral("&Ok"), this))
    , m_btnVoltar(new QPushButton(QStringLiteral("&Voltar"), this))
{
    setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    resize(560, 300);

    m_grid->setObjectName(QStringLiteral("gridpesquisa"));
    m_grid->DefineColunas({QStringLiteral("ENTIDADE"), QStringLiteral("NOME")});
    m_grid->setColumnWidth(1, 343);
    // Long entity names take what the dialog has.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setDefault(true);
    m_btnVoltar->setObjectName(QStringLiteral("BitBtn1"));

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_btnOk);
    botoes->addWidget(m_btnVoltar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(botoes);

    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    // Goes through the button's click rather than accept, so a double-click takes the same path as
    // "&Ok".
    connect(m_grid, &QAbstractItemView::doubleClicked, m_btnOk, &QPushButton::click);
}

std::optional<EmpresaPesquisa> TFrmPesquisaEmpresa::Pesquisa(db::Connection& conexao, QWidget* parent)
{
    TFrmPesquisaEmpresa dialogo(conexao, parent);
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo.EmpresaAtual();
}

int TFrmPesquisaEmpresa::exec()
{
    // The flag is set after the read and the fill; a read that throws leaves it false, and the
    // next exec tries again.
    if (!m_aberta) {
        m_empresas = CarregaEmpresasPesquisa(m_conexao);
        QList<QStringList> linhas;
        linhas.reserve(qsizetype(m_empresas.size()));
        for (const EmpresaPesquisa& e : m_empresas)
            linhas.append({QString::number(e.EMPRESA), e.NOME});
        m_grid->DefineLinhas(linhas);
        m_aberta = true;
    }
    m_grid->setFocus();
    CentraNaTela(*this);
    return QDialog::exec();
}

std::optional<EmpresaPesquisa> TFrmPesquisaEmpresa::EmpresaAtual() const
{
    const int linha = m_grid->LinhaAtual();
    // Row n of the grid is entry n of the vector, which holds as long as the grid keeps the order
    // given to DefineLinhas. An accepted dialog with no current row therefore yields nullopt.
    if (linha < 0 || linha >= int(m_empresas.size()))
        return std::nullopt;
    return m_empresas[std::size_t(linha)];
}

} // namespace volda::shell
