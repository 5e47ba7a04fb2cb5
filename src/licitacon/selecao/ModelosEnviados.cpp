#include "licitacon/selecao/ModelosEnviados.h"

#include <QFont>

#include "shell/funcoes/FuncoesNumero.h"

namespace volda::licitacon {

namespace {

constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A timestamp shows its time only when it has one.
QString dataHora(const QDateTime& d)
{
    if (!d.isValid())
        return QString();
    if (d.time() == QTime(0, 0))
        return data(d.date());
    return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QString moeda(const Decimal& v)
{
    return QStringLiteral("R$ ") + shell::FormataValorRelatorio(v);
}

QString inteiro(const std::optional<int>& v)
{
    return v ? QString::number(*v) : QString();
}

} // namespace

template <class Linha>
QVariant ModeloEnviados<Linha>::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_linhas.size()) || index.column() >= int(m_colunas.size()))
        return {};
    const Linha& l = m_linhas[std::size_t(index.row())];
    const ColunaEnviados<Linha>& c = m_colunas[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // The status column shows the sent mark as a picture, not as text.
        return qstrcmp(c.campo, "ENVIOU_TCE") == 0 ? QVariant(QString()) : QVariant(c.texto(l));
    case Qt::UserRole:
        return c.texto(l);
    case Qt::ToolTipRole:
        return qstrcmp(c.campo, "ENVIOU_TCE") == 0 && l.ENVIOU_TCE.trimmed() == u"S"
                   ? QVariant(QStringLiteral("Enviado ao TCE"))
                   : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.alinhamento);
    case Qt::ForegroundRole:
        return m_cor(l);
    case Qt::FontRole:
        if (c.negrito) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

template <class Linha>
QVariant ModeloEnviados<Linha>::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= int(m_colunas.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf16(m_colunas[std::size_t(section)].titulo);
}

template class ModeloEnviados<LicitacaoEnviada>;
template class ModeloEnviados<ContratoEnviado>;

ModeloEnviados<LicitacaoEnviada>::Colunas colunasLicitacoes()
{
    using L = LicitacaoEnviada;
    return {
        {u"Status", "ENVIOU_TCE", [](const L& l) { return l.ENVIOU_TCE; }},
        {u"Dt.Envio", "DTENVIO_TCE", [](const L& l) { return data(l.DTENVIO_TCE); }},
        {u"Cód. Licitação (TC)", "CODTCE", [](const L& l) { return l.CODTCE; }},
        {u"Proc. Licitatório", "PROCLIC", [](const L& l) { return l.PROCLIC; }},
        {u"Ent.", "EMPRESA", [](const L& l) { return inteiro(l.EMPRESA); }, kDireita},
        {u"Modalidade", "LICIT", [](const L& l) { return l.LICIT; }},
        {u"Nº", "NUMPRO", [](const L& l) { return l.NUMPRO; }},
        {u"Situação", "SITUACAO", [](const L& l) { return l.SITUACAO; }, Qt::AlignLeft | Qt::AlignVCenter, false,
         situacoesDoComp()},
        {u"Total Cotado (Valor Previsto)", "VALORCOT", [](const L& l) { return moeda(l.VALORCOT); }, kDireita,
         true},
        {u"Total da Licitação", "VALORLIC", [](const L& l) { return moeda(l.VALORLIC); }, kDireita, true},
        {u"Proc. Administrativo", "PROCESSO", [](const L& l) { return l.PROCESSO; }},
        {u"Ano Proc. Adm.", "PROCESSO_ANO", [](const L& l) { return l.PROCESSO_ANO; }},
        {u"Objeto", "DISCR", [](const L& l) { return l.DISCR; }},
        {u"Dt. Edital / Ratificação", "DATAE", [](const L& l) { return data(l.DATAE.date()); }},
        {u"Hr. Edital / Ratificação", "HORABE", [](const L& l) { return l.HORABE; }},
        {u"Dt.Realização", "DTREAL", [](const L& l) { return dataHora(l.DTREAL); }},
        {u"Hr.Realiz.", "HORREAL", [](const L& l) { return l.HORREAL; }},
        {u"Tipo", "TIPOLIC", [](const L& l) { return l.TIPOLIC; }},
        {u"Dt. Encerramento", "DTENC", [](const L& l) { return data(l.DTENC.date()); }},
        {u"Hr. Encerramento", "HORENC", [](const L& l) { return l.HORENC; }},
        {u"Reg. Preço", "REGPRECO", [](const L& l) { return l.REGPRECO; }},
        {u"Prazo de Validade", "DTPRAZO", [](const L& l) { return dataHora(l.DTPRAZO); }},
        {u"Nº Controle Ata Reg. Preço", "CONTROLE_ATA_RP", [](const L& l) { return l.CONTROLE_ATA_RP; }},
        {u"Chamamento Público", "DESC_CHAMADAPUB", [](const L& l) { return l.DESC_CHAMADAPUB; }},
        {u"Carona", "DESC_CARONA", [](const L& l) { return l.DESC_CARONA; }},
        {u"Nome do Órgão Detentor (Carona)", "NOME_ORGAO_CARONA_RP",
         [](const L& l) { return l.NOME_ORGAO_CARONA_RP; }},
        {u"Data da Autorização (Carona)", "DTAUTORIZA_CARONA_RP",
         [](const L& l) { return data(l.DTAUTORIZA_CARONA_RP.date()); }},
    };
}

ModeloEnviados<ContratoEnviado>::Colunas colunasContratos()
{
    using C = ContratoEnviado;
    return {
        {u"Status", "ENVIOU_TCE", [](const C& c) { return c.ENVIOU_TCE; }},
        {u"Dt.Envio", "DTENVIO_TCE", [](const C& c) { return data(c.DTENVIO_TCE); }},
        {u"Contrato", "CODIGO", [](const C& c) { return c.CODIGO; }},
        {u"Contrato Detalhado", "CONTRATONUM", [](const C& c) { return c.CONTRATONUM; }},
        {u"Proc. Licitatório", "PROCLIC", [](const C& c) { return c.PROCLIC; }},
        {u"Valor Contrato", "VALCON", [](const C& c) { return moeda(c.VALCON); }, kDireita},
        {u"Aditamento", "ADITADO", [](const C& c) { return moeda(c.ADITADO); }, kDireita},
        {u"Empenhado (Exercicio)", "EMPENHADO", [](const C& c) { return moeda(c.EMPENHADO); }, kDireita},
        {u"Empenhado (Exercicio Ant)", "EMPENHADOANT", [](const C& c) { return moeda(c.EMPENHADOANT); }, kDireita},
        {u"Liquidado (Exercicio)", "LIQUIDADO", [](const C& c) { return moeda(c.LIQUIDADO); }, kDireita},
        {u"Liquidado (Exercicio Ant)", "LIQUIDADOANT", [](const C& c) { return moeda(c.LIQUIDADOANT); }, kDireita},
        {u"Saldo a Empenhar", "SALDOEMPENHAR", [](const C& c) { return moeda(c.SALDOEMPENHAR); }, kDireita},
        {u"Saldo a Liquidar", "SALDOLIQUIDAR", [](const C& c) { return moeda(c.SALDOLIQUIDAR); }, kDireita},
        {u"Descrição", "OBJETO", [](const C& c) { return c.OBJETO; }},
    };
}

QColor corTextoLicitacao(const QString& comp)
{
    const QString c = comp.trimmed();
    if (c == u"0" || c == u"1" || c == u"2")
        return QColor(Qt::black);
    if (c == u"3")
        return QColor(0, 0, 128);
    return QColor(255, 0, 0);
}

QColor corTextoContrato()
{
    return QColor(0, 0, 128);
}

} // namespace volda::licitacon
