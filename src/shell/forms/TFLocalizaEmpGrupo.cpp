#include "shell/forms/TFLocalizaEmpGrupo.h"

#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/forms/CentraNaTela.h"
#include "shell/forms/GradePesquisa.h"

namespace volda::shell {

TFLocalizaEmpGrupo::TFLocalizaEmpGrupo(db::Connection& conexao, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_conexao(conexao)
    , m_titulo(new QLabel(QStringLiteral("   PESQUISA GRUPO DE ENTIDADES CONTÁBEIS"), this))
    , m_grid(new GradePesquisa(this))
    , m_btnOk(new QPushButton(QStringLiteral("&Confirmar"), this))
    , m_btnCancel(new QPushButton(QStringLiteral("Cancela&r"), this))
{
    setObjectName(QStringLiteral("FLocalizaEmpGrupo"));
    setWindowTitle(QStringLiteral("Entidades Contábeis Grupo"));
    resize(480, 300);

    m_titulo->setObjectName(QStringLiteral("lblTitulo"));
    m_titulo->setMinimumHeight(28);
    m_titulo->setStyleSheet(QStringLiteral(
        "QLabel { color: white; font-weight: bold;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1c3f6e, stop:1 #7fa7d9); }"));

    m_grid->setObjectName(QStringLiteral("gridpesquisa"));
    m_grid->DefineColunas({QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO")});
    m_grid->setColumnWidth(1, 270);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_btnOk->setObjectName(QStringLiteral("btnok"));
    m_btnCancel->setObjectName(QStringLiteral("btncancel"));
    // Neither button is the default one: Enter must not confirm on its own.
    m_btnOk->setAutoDefault(false);
    m_btnCancel->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_btnOk);
    botoes->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 9);
    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(9, 0, 9, 0);
    corpo->addWidget(m_grid);
    corpo->addLayout(botoes);
    layout->addWidget(m_titulo);
    layout->addLayout(corpo);

    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::doubleClicked, m_btnOk, &QPushButton::click);
}

std::optional<GrupoPesquisa> TFLocalizaEmpGrupo::Pesquisa(db::Connection& conexao, QWidget* parent)
{
    TFLocalizaEmpGrupo dialogo(conexao, parent);
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo.GrupoAtual();
}

int TFLocalizaEmpGrupo::exec()
{
    std::vector<GrupoPesquisa> grupos = CarregaGruposPesquisa(m_conexao);
    QList<QStringList> linhas;
    linhas.reserve(qsizetype(grupos.size()));
    for (const GrupoPesquisa& g : grupos)
        linhas.append({QString::number(g.GRUPO), g.DESCRICAO});
    m_grupos = std::move(grupos);
    m_grid->DefineLinhas(linhas);
    m_grid->setFocus();
    CentraNaTela(*this);
    return QDialog::exec();
}

std::optional<GrupoPesquisa> TFLocalizaEmpGrupo::GrupoAtual() const
{
    const int linha = m_grid->LinhaAtual();
    if (linha < 0 || linha >= int(m_grupos.size()))
        return std::nullopt;
    return m_grupos[std::size_t(linha)];
}

} // namespace volda::shell
