#include "export/run/RunRecord.h"
#include "licitacon/selecao/TdmGeralVOLDA.h"

#include "export/run/Owner.h"
#include "licitacon/selecao/MarcasEmEspera.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/ProgramDetailsLog.h"
#include "shell/erros/MensagemErroBanco.h"
#include "shell/funcoes/Recusas.h"

namespace volda::licitacon {

namespace {

QString cancelada(const QString& motivo)
{
    return QStringLiteral("Erro: ") + motivo + QStringLiteral("\r\rOperação Cancelada!");
}

// The database's refusal as a sentence the user can act on.
QString fraseErroBanco(const db::DbError& e)
{
    if (e.isLockConflict())
        return QStringLiteral("O registro está sendo alterado por outro usuário. Tente novamente em instantes.");
    return QStringLiteral("O banco de dados recusou a alteração: ") + e.message().section(u'\n', 0, 0);
}

} // namespace

TdmGeralVOLDA::TdmGeralVOLDA(std::function<db::Connection&()> conexao)
    : m_conexao(std::move(conexao))
    , m_licitacoes(std::make_unique<ModeloEnviados<LicitacaoEnviada>>(
          colunasLicitacoes(), [](const LicitacaoEnviada& l) { return corTextoLicitacao(l.COMP); }))
    , m_contratos(std::make_unique<ModeloEnviados<ContratoEnviado>>(
          colunasContratos(), [](const ContratoEnviado&) { return corTextoContrato(); }))
    , m_cdsLic(std::make_unique<FiltroEnviados>())
    , m_cdsContratos(std::make_unique<FiltroEnviados>())
{
    m_cdsLic->setSourceModel(m_licitacoes.get());
    m_cdsContratos->setSourceModel(m_contratos.get());
    m_cdsLic->definePredicado(
        [this](int r) { return m_filtroLic.aceita(m_licitacoes->linhas()[std::size_t(r)]); });
    m_cdsContratos->definePredicado(
        [this](int r) { return m_filtroContratos.aceita(m_contratos->linhas()[std::size_t(r)]); });
}

TdmGeralVOLDA::~TdmGeralVOLDA()
{
    // The views go before the models they show.
    m_cdsLic.reset();
    m_cdsContratos.reset();
}

bool TdmGeralVOLDA::defineEscopo(bool porGrupo, const QString& entidade, const QString& grupo)
{
    MsgErro.clear();
    MsgErroFalha = false;
    FILTRO_EMPRESA = exportrun::EntityFilter();
    const QString codigo = (porGrupo ? grupo : entidade).trimmed();
    const std::optional<int> n = exportrun::parseCode(codigo);
    if (!n) {
        MsgErro = porGrupo ? shell::RecusaGrupoNaoEncontrado(codigo) : shell::RecusaEntidadeNaoEncontrada(codigo);
        return false;
    }
    if (!porGrupo) {
        FILTRO_EMPRESA = exportrun::EntityFilter({*n});
        return true;
    }
    std::vector<int> membros = exportrun::ACHA_GRUPO(m_conexao(), *n);
    if (membros.empty()) {
        MsgErro = QStringLiteral("Nenhuma Empresa foi Encontrada Nesse Grupo(\"Consolidado\")!");
        return false;
    }
    FILTRO_EMPRESA = exportrun::EntityFilter(std::move(membros));
    return true;
}

void TdmGeralVOLDA::AbreTabela_SelecaoLicit()
{
    abreLicitacoes();
    abreContratos();
    leAvisoOutrasEntidades();
}

void TdmGeralVOLDA::leAvisoOutrasEntidades()
{
    try {
        AvisoOutrasEntidades = avisoMarcasEmEspera(marcasEmEsperaFora(m_conexao(), FILTRO_EMPRESA));
    } catch (const db::DbError& e) {
        // The lists stand without it; that it could not be read is said.
        const shell::ErroBancoTraduzido erro = shell::TraduzErroBanco(e);
        if (const report::DetailsLog& log = report::programDetailsLog())
            log(erro.detalhes);
        AvisoOutrasEntidades = QStringLiteral("Não foi possível conferir se gerações interrompidas mantêm marcados "
                                              "registros de outras entidades: %1")
                                   .arg(erro.mensagem);
    }
}

void TdmGeralVOLDA::abreLicitacoes()
{
    m_licitacoes->defineLinhas(leLicitacoesEnviadas(m_conexao(), FILTRO_EMPRESA));
}

void TdmGeralVOLDA::abreContratos()
{
    m_contratos->defineLinhas(leContratosEnviados(m_conexao(), FILTRO_EMPRESA));
}

bool TdmGeralVOLDA::pesquisa_licitacao(const PesquisaLicitacao& p)
{
    MsgErro.clear();
    MsgErroFalha = false;
    auto f = filtroLicitacao(FILTRO_EMPRESA, p, &MsgErro);
    if (!f)
        return false;
    m_filtroLic = std::move(*f);
    m_pesquisaLic = p;
    m_cdsLic->reaplica();
    return true;
}

bool TdmGeralVOLDA::pesquisa_contrato(const PesquisaContrato& p)
{
    MsgErro.clear();
    MsgErroFalha = false;
    auto f = filtroContrato(p, &MsgErro);
    if (!f)
        return false;
    m_filtroContratos = std::move(*f);
    m_pesquisaContratos = p;
    m_cdsContratos->reaplica();
    return true;
}

const LicitacaoEnviada* TdmGeralVOLDA::licitacaoNaLinha(int linha) const
{
    if (linha < 0 || linha >= m_cdsLic->rowCount())
        return nullptr;
    const int r = m_cdsLic->mapToSource(m_cdsLic->index(linha, 0)).row();
    return &m_licitacoes->linhas()[std::size_t(r)];
}

const ContratoEnviado* TdmGeralVOLDA::contratoNaLinha(int linha) const
{
    if (linha < 0 || linha >= m_cdsContratos->rowCount())
        return nullptr;
    const int r = m_cdsContratos->mapToSource(m_cdsContratos->index(linha, 0)).row();
    return &m_contratos->linhas()[std::size_t(r)];
}

bool TdmGeralVOLDA::desbloqueiaLicitacao(int linha)
{
    MsgErro.clear();
    MsgErroFalha = false;
    const LicitacaoEnviada* l = licitacaoNaLinha(linha);
    if (!l || l->ENVIOU_TCE.trimmed() != u"S") {
        MsgErro = QStringLiteral("Licitação não Enviada ao TCE!!!");
        return false;
    }
    const int nlicitacao = l->NLICITACAO;
    const std::optional<int> numlic = l->NUMLIC;
    bool ok = true;
    try {
        // Both tables or neither: a half-unlocked procurement would be marked
        // again by the next run without being exported.
        db::Transaction tr(m_conexao());
        db::Statement st(tr, numlic ? QStringLiteral("update CADLICITACAO set ENVIOU_TCE = null, DTENVIO_TCE = null,"
                                                     " CADLIC = 'S' where NLICITACAO = :N")
                                    : QStringLiteral("update CADLICITACAO set ENVIOU_TCE = null, DTENVIO_TCE = null"
                                                     " where NLICITACAO = :N"));
        st.bind(QStringLiteral("N"), nlicitacao);
        if (st.execute() != 1) {
            MsgErroFalha = true;
            MsgErro = cancelada(QStringLiteral("A licitação não foi encontrada: outro usuário pode tê-la alterado "
                                               "ou excluído."));
            ok = false;
        } else {
            exportrun::RunRecord::released(tr, QStringLiteral("CADLICITACAO"), QString::number(nlicitacao));
            if (numlic) {
                db::Statement cadlic(
                    tr, QStringLiteral("update CADLIC set ENVIOTCE = null, DTENVIO_TCE = null where NUMLIC = :N"));
                cadlic.bind(QStringLiteral("N"), *numlic);
                cadlic.execute();
                exportrun::RunRecord::released(tr, QStringLiteral("CADLIC"), QString::number(*numlic));
            }
            tr.commit();
        }
    } catch (const db::DbError& e) {
        MsgErroFalha = true;
        MsgErro = cancelada(fraseErroBanco(e));
        ok = false;
    }
    abreLicitacoes();
    leAvisoOutrasEntidades();
    return ok;
}

bool TdmGeralVOLDA::desbloqueiaContrato(int linha)
{
    MsgErro.clear();
    MsgErroFalha = false;
    const ContratoEnviado* c = contratoNaLinha(linha);
    if (!c || c->ENVIOU_TCE.trimmed() != u"S") {
        MsgErro = QStringLiteral("Contrato não Enviado ao TCE!!!");
        return false;
    }
    const QString codigo = c->CODIGO.trimmed();
    bool ok = true;
    try {
        db::Transaction tr(m_conexao());
        if (!codigo.isEmpty()) {
            db::Statement st(
                tr, QStringLiteral("update CONTRATOS set ENVIOU_TCE = null, DTENVIO_TCE = null where CODIGO = :C"));
            st.bind(QStringLiteral("C"), codigo);
            if (st.execute() != 1) {
                MsgErroFalha = true;
                MsgErro = cancelada(QStringLiteral("O contrato não foi encontrado: outro usuário pode tê-lo "
                                                   "alterado ou excluído."));
                ok = false;
            } else {
                exportrun::RunRecord::released(tr, QStringLiteral("CONTRATOS"), codigo);
            }
        }
        if (ok)
            tr.commit();
    } catch (const db::DbError& e) {
        MsgErroFalha = true;
        MsgErro = cancelada(fraseErroBanco(e));
        ok = false;
    }
    abreContratos();
    leAvisoOutrasEntidades();
    return ok;
}

} // namespace volda::licitacon
