#include "export/forms/EscolhaEntidade.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include "platform/ui/MessageDialogs.h"
#include "shell/basedados/Tdm.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "export/forms/Nomeado.h"
#include "export/screen/ConsultasTela.h"

namespace volda::exportrun {

namespace {

const QString kPorGrupo = QStringLiteral("GRUPO DE ENTIDADE");

// A titled panel: the code, its search button and the name found.
QGroupBox* painel(const char* nome, const QString& titulo, int largura, QLineEdit*& codigo, const char* nomeCodigo,
                  QToolButton*& busca, const char* nomeBusca, QLabel*& rotulo, const char* nomeRotulo)
{
    auto* box = nomeado(new QGroupBox(titulo), nome);
    auto* h = new QHBoxLayout(box);
    codigo = nomeado(new QLineEdit, nomeCodigo);
    codigo->setMaximumWidth(largura);
    busca = nomeado(new QToolButton, nomeBusca);
    busca->setText(QStringLiteral("..."));
    rotulo = nomeado(new QLabel, nomeRotulo);
    h->addWidget(codigo);
    h->addWidget(busca);
    h->addWidget(rotulo, 1);
    return box;
}

} // namespace

EscolhaEntidade::EscolhaEntidade(QWidget* tela, Dependencias deps, const Variante& variante)
    : m_tela(tela)
    , m_deps(std::move(deps))
    , m_variante(variante)
{
    seletorPor = nomeado(new QComboBox, variante.nomeSeletor);
    seletorPor->addItems({QStringLiteral("ENTIDADE"), kPorGrupo});

    PAINELEMPRESA = painel("PAINELEMPRESA", QStringLiteral("Entidade"), variante.larguraCodigo, edEmpresa,
                           "edEmpresa", btnEntidade, "btnEntidade", lblNome, "lblNome");
    if (variante.entidadeOculta)
        PAINELEMPRESA->hide();
    PAINELGRUPO = painel("PAINELGRUPO", QStringLiteral("Grupo de Entidade"), variante.larguraCodigo, edgrupo,
                         "edgrupo", spGrupo, "spGrupo", LBLGRUPO, "LBLGRUPO");
    PAINELGRUPO->hide();

    edEmpresa->installEventFilter(tela);
    edgrupo->installEventFilter(tela);
    QObject::connect(btnEntidade, &QToolButton::clicked, tela, [this] { btnEntidadeClick(); });
    QObject::connect(spGrupo, &QToolButton::clicked, tela, [this] { spGrupoClick(); });
}

bool EscolhaEntidade::porGrupo() const
{
    return seletorPor->currentIndex() == 1;
}

void EscolhaEntidade::mostraPainelPorGrupo(bool grupo)
{
    PAINELGRUPO->setVisible(grupo);
    PAINELEMPRESA->setVisible(!grupo);
}

void EscolhaEntidade::restauraEscolha(const QString& guardada)
{
    const bool grupo = guardada == kPorGrupo;
    {
        const QSignalBlocker b(seletorPor);
        seletorPor->setCurrentIndex(grupo ? 1 : 0);
    }
    mostraPainelPorGrupo(grupo);
}

void EscolhaEntidade::saidaDeCodigo(const QObject* watched)
{
    if (watched == edEmpresa)
        edEmpresaExit();
    else if (watched == edgrupo)
        edgrupoExit();
}

void EscolhaEntidade::edEmpresaExit()
{
    if (shell::StrVazia(edEmpresa->text())) {
        lblNome->clear();
        return;
    }
    const auto entidade = LocalizaEntidadeTela(m_deps.dm.Conexao(), edEmpresa->text());
    if (!entidade) {
        edEmpresa->clear();
        lblNome->clear();
        btnEntidadeClick();
        return;
    }
    lblNome->setText(entidade->nome);
    if (entidade->tipo.trimmed().isEmpty()) {
        m_deps.dialogs.messageBox(QStringLiteral("Geração de Arquivos Texto Interrompido!!!"),
                                  QStringLiteral("Tipo da Entidade Não Definido!") + m_variante.quebraTipoIndefinido
                                      + QStringLiteral("Entre no módulo contas, no menu \"Cadastro Auxiliares\" - "
                                                       "\"14-Entidades Contábeis\" - \"TIPO DE ENTIDADE\""),
                                  ui::BoxIcon::Warning, ui::Button::Ok);
        return;
    }
    entidadeConfirmada();
}

void EscolhaEntidade::edgrupoExit()
{
    if (shell::StrVazia(edgrupo->text())) {
        LBLGRUPO->clear();
        return;
    }
    const auto grupo = LocalizaGrupoTela(m_deps.dm.Conexao(), edgrupo->text());
    if (!grupo) {
        edgrupo->clear();
        LBLGRUPO->clear();
        spGrupoClick();
        return;
    }
    LBLGRUPO->setText(*grupo);
    grupoConfirmado();
}

void EscolhaEntidade::btnEntidadeClick()
{
    abrePesquisa(m_deps.pesquisaEntidade, edEmpresa, lblNome, m_variante.focoEntidade);
}

void EscolhaEntidade::spGrupoClick()
{
    abrePesquisa(m_deps.pesquisaGrupo, edgrupo, LBLGRUPO, m_variante.focoGrupo);
}

void EscolhaEntidade::abrePesquisa(const Pesquisa& p, QLineEdit* codigo, QLabel* nome, FocoAposPesquisa foco)
{
    if (!p)
        return;
    const auto r = p(m_tela);
    if (r) {
        codigo->setText(r->first);
        nome->setText(r->second);
    }
    switch (foco) {
    case FocoAposPesquisa::Fica:
        break;
    case FocoAposPesquisa::NoCodigo:
        if (codigo->isEnabled() && codigo->isVisible())
            codigo->setFocus(Qt::OtherFocusReason);
        break;
    case FocoAposPesquisa::NoCodigoEscolhido:
        if (r && codigo->isEnabled())
            codigo->setFocus(Qt::OtherFocusReason);
        break;
    }
}

} // namespace volda::exportrun
