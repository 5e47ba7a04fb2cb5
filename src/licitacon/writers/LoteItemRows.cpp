#include "licitacon/writers/LoteItemRows.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/frame/LicitaconFile.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/PersonColumns.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

// The three kinds of rows differ in how the status row S is linked to the
// item, which status rows they take, and how lot, item, lot description and
// spread of the final value are read.
struct Kind {
    const char* name;
    const char* nivel;
    const char* statusLink;
    const char* condition;
    const char* nrLote;
    const char* nrItem;
    const char* dsLote;
    const char* divisor;
    const char* quoteWinner;
};

const QString kGlobal = QStringLiteral("position('GLOBAL' in coalesce(l.DISCR7, '')) > 0");

// The winner after the final rows and the proposals: the lowest supplier
// that won a released quote of the procurement (global kinds), or the one
// that won the item's quote line (by item).
const char* const kProcurementQuote =
    "(select min(q.GANHOU) from VCADORC q join CADORC o on o.ID_CADORC = q.ID_CADORC"
    " where o.NUMLIC = l.NUMLIC and o.LIBERADO_TELA = 'L' and q.CODIF = q.GANHOU"
    " and cast(q.VLRUNI as numeric(18,5)) > 0)";
const char* const kItemQuote =
    "(select min(cf.CODIF) from CADPROLIC_DETALHE d join VCADORC cf on cf.ID_CADORC = d.ID_CADORC"
    " and cf.ITEM = d.ITEMORC where d.NUMLIC = I.NUMLIC and d.ITEM_CADPROLIC = I.ITEM"
    " and cast(cf.VLRUNI as numeric(18,5)) > 0 and cf.CODIF = cf.GANHOU)";

const Kind kKinds[] = {
    {"GLOBAL", "G", "",
     " and KGLOBAL and ((coalesce(S.ITEM, -1) = -1 and coalesce(S.LOTELIC, '') = '') or S.NUMLIC is null)",
     "coalesce(I.LOTELIC, '1')", "coalesce(I.LOTELIC, '1')",
     "coalesce(LO.DESCR, 'Proposta para todos os itens')",
     "(select count(*) from CADPROLIC c where c.NUMLIC = I.NUMLIC)", kProcurementQuote},
    {"LOTE", "L", " and S.LOTELIC = I.LOTELIC",
     " and KGLOBAL and coalesce(S.ITEM, -1) = -1 and coalesce(S.LOTELIC, '') <> ''",
     "I.LOTELIC", "I.LOTELIC", "LO.DESCR",
     "(select count(*) from CADPROLIC c where c.NUMLIC = I.NUMLIC and c.LOTELIC = S.LOTELIC)", kProcurementQuote},
    {"ITEM", "I", " and S.ITEM = I.ITEM", " and not KGLOBAL",
     "cast(coalesce(S.ITEMP, I.ITEM) as varchar(20))", "cast(I.ITEM as varchar(20))",
     "trim(coalesce(P.DISC1, '') || ' ' || coalesce(P.UNID1, ''))", "1", kItemQuote},
};

QString select(const Preparation& prep, const Kind& k)
{
    // The winner: the lowest active bidder with a winning final row of its
    // own stage, else the lowest active bidder with a proposal in the
    // status row's group, else the quote's.
    const QString winner = QStringLiteral(
        "coalesce((select min(p1.CODIF) from PROLICS p1 where p1.NUMLIC = l.NUMLIC"
        " and coalesce(p1.STATUS, 'A') = 'A' and exists (select 1 from CADPRO_FINAL f1"
        " where f1.NUMLIC = p1.NUMLIC and f1.CODIF = p1.CODIF and f1.ULT_SESSAO = p1.SESSAO"
        " and f1.ITEMP = S.ITEMP and f1.SUBEM = 1)),"
        " (select min(p2.CODIF) from PROLICS p2 where p2.NUMLIC = l.NUMLIC"
        " and coalesce(p2.STATUS, 'A') = 'A' and exists (select 1 from CADPRO_PROPOSTA pp"
        " where pp.NUMLIC = p2.NUMLIC and pp.SESSAO = S.SESSAO and pp.ITEMP = S.ITEMP"
        " and pp.CODIF = p2.CODIF and coalesce(pp.STATUS, 'C') = 'C')), %1)")
                               .arg(QLatin1String(k.quoteWinner));
    QString condition = QLatin1String(k.condition);
    condition.replace(QStringLiteral("KGLOBAL"), kGlobal);
    return QStringLiteral("select distinct '%1' as KIND, l.NUMLIC, I.ITEM as ITEM_ESTIMADO,"
                          " l.NUMPRO, l.ANOMOD, l.PROCLIC,"
                          " substring(l.TIPOOBJETO_TCE from 1 for 3) as MODALIDADE,"
                          " substring(l.TIPOOBJETO_TCE from 5 for 3) as TP_LICITACAO,")
               .arg(QLatin1String(k.name))
           + winner
           + QStringLiteral(" as VENCEDOR, case when S.ACEITO in ('D', 'F') then 'S' else 'N' end as RECUSADO,"
                            " case when coalesce(S.ADJUDICADO, 'S') = 'N' then 'F'"
                            " when coalesce(S.ACEITO, 'S') = 'D' then 'D' when S.ACEITO = 'F' then 'F'"
                            " when l.COMP = '7' then 'R' when l.COMP = '6' then 'F' when l.COMP = '5' then 'D'"
                            " else 'A' end as TP_RESULTADO,")
           + QStringLiteral(" cast(%1 as varchar(20)) as NR_LOTE, cast(%2 as varchar(20)) as NR_ITEM,")
                 .arg(QLatin1String(k.nrLote), QLatin1String(k.nrItem))
           + QStringLiteral(" coalesce((select first 1 e.TIPO_FASE from VOLDA_EVENTO e where e.TIPO = 'L'"
                            " and e.NUMLIC = z.NLICITACAO and e.DT_EVENTO <= :FIM"
                            " order by e.DT_EVENTO desc, e.SQ_EVENTO desc), 'INT') as FASE,")
           + QStringLiteral(" cast(%1 as varchar(1024)) as DS_LOTE, '%2' as NIVEL_LOTE,")
                 .arg(QLatin1String(k.dsLote), QLatin1String(k.nivel))
           + QStringLiteral(" case when ") + kGlobal
           + QStringLiteral(" and not exists (select 1 from CADPROLIC n where n.NUMLIC = l.NUMLIC"
                            " and n.LOTELIC is null) then 'L' when ")
           + kGlobal
           + QStringLiteral(" then 'G' else 'I' end as NIVEL_JULGAMENTO,"
                            " case when S.ACEITO in ('D', 'F') then 'N' when l.MICROEMPRESA = '0' then 'N'"
                            " when l.MICROEMPRESA = '1' then 'L' else 'T' end as BENEFICIO,"
                            " l.OBRA, l.DATAE, substring(P.DISC1 from 1 for 500) as PRODUTO, P.UNID1,"
                            " U.SIGLA, U.SIGLA_TCE, P.TIPOPRO, I.QUAN1, I.VAMED1, I.VATOMED1,"
                            " I.PERC_BDI, I.PERC_ENCSOC, CFIM.VATOF, CFIM.PERC_BDI as PERC_BDI_HOM,"
                            " CFIM.PERC_ENCSOC as PERC_ENCSOC_HOM, ")
           + QLatin1String(k.divisor)
           + QStringLiteral(" as DIVISOR"
                            " from CADPROLIC I"
                            " join CADLIC l on l.NUMLIC = I.NUMLIC"
                            " join CADLICITACAO z on z.NUMLIC = l.NUMLIC"
                            " join CADLIC_SESSAO SS on SS.NUMLIC = l.NUMLIC and SS.SESSAO ="
                            " (select max(s2.SESSAO) from CADLIC_SESSAO s2 where s2.NUMLIC = l.NUMLIC)"
                            " left join CADPRO_STATUS S on S.NUMLIC = SS.NUMLIC and S.SESSAO = SS.SESSAO")
           + QLatin1String(k.statusLink)
           + QStringLiteral(" left join CADPRO_FINAL CFIM on CFIM.NUMLIC = S.NUMLIC and CFIM.ULT_SESSAO = S.SESSAO"
                            " and CFIM.ITEMP = S.ITEMP and (CFIM.SUBEM = 1 or l.COMP not in ('0', '1', '2', '3'))"
                            " join CADEST P on P.CADPRO = I.CADPRO"
                            " left join CADUNIMEDIDA U on U.SIGLA = P.UNID1"
                            " left join CADLOTELIC LO on LO.NUMLIC = I.NUMLIC and LO.LOTELIC = I.LOTELIC"
                            " where exists (select 1 from CADPROLIC_DETALHE IDX where IDX.NUMLIC = I.NUMLIC"
                            " and IDX.ITEM_CADPROLIC = I.ITEM)")
           + condition + procurementPredicates(prep, QStringLiteral("l"), QStringLiteral("z"));
}

QString query(const Preparation& prep)
{
    QString sql = QStringLiteral("select x.*, F.NOME, ") + documentNumberSql(QStringLiteral("F"))
                  + QStringLiteral(" as NR_DOCUMENTO, ")
                  + documentKindSql(QStringLiteral("F"))
                  + QStringLiteral(" as TP_DOCUMENTO from (");
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        if (i)
            sql += QStringLiteral(" union all ");
        sql += select(prep, kKinds[i]);
    }
    // A procurement's rows come together; the writers order within it.
    return sql + QStringLiteral(") x left join DESFOR F on F.CODIF = x.VENCEDOR"
                                " order by x.MODALIDADE, x.ANOMOD, x.NUMPRO, x.NUMLIC");
}

} // namespace

std::optional<Decimal> optionalDecimal(const db::Statement& st, int column)
{
    if (st.isNull(column))
        return std::nullopt;
    return st.decimal(column);
}

std::optional<Decimal> optionalDecimal(const db::Statement& st, const QString& column)
{
    if (st.isNull(column))
        return std::nullopt;
    return st.decimal(column);
}

void keepSmallest(std::optional<Decimal>& kept, const std::optional<Decimal>& v)
{
    if (v && (!kept || *v < *kept))
        kept = v;
}

void HomologadoSum::add(const LoteItemRow& row)
{
    if (!row.vlFinal)
        return;
    m_any = true;
    const qint64 d = row.divisor > 0 ? row.divisor : 1;
    for (auto& [divisor, sum] : m_byDivisor)
        if (divisor == d) {
            sum += *row.vlFinal;
            return;
        }
    m_byDivisor.emplace_back(d, *row.vlFinal);
}

std::optional<Decimal> HomologadoSum::value() const
{
    if (!m_any)
        return std::nullopt;
    Decimal total = Decimal::fromScaled(0, 6);
    for (const auto& [divisor, sum] : m_byDivisor)
        total += sum.divided(Decimal::fromInt(divisor), 6);
    return total;
}

void forEachProcurementItems(RunContext& ctx, const std::function<void(std::vector<LoteItemRow>&)>& procurement)
{
    db::Transaction& tr = ctx.transaction();
    db::Statement st(tr, query(ctx.prep));
    bindRun(st, ctx.prep);
    st.open();
    auto col = [&](const char* name) { return st.columnIndex(QLatin1String(name)); };
    const int cKind = col("KIND"), cNumlic = col("NUMLIC"), cItem = col("ITEM_ESTIMADO"), cNumpro = col("NUMPRO"),
              cAno = col("ANOMOD"), cProclic = col("PROCLIC"), cMod = col("MODALIDADE"), cTpLic = col("TP_LICITACAO"),
              cVenc = col("VENCEDOR"), cRecusado = col("RECUSADO"), cResultado = col("TP_RESULTADO"),
              cLote = col("NR_LOTE"), cNrItem = col("NR_ITEM"), cFase = col("FASE"), cDsLote = col("DS_LOTE"),
              cNivelLote = col("NIVEL_LOTE"), cNivel = col("NIVEL_JULGAMENTO"), cBenef = col("BENEFICIO"),
              cObra = col("OBRA"), cDatae = col("DATAE"), cProduto = col("PRODUTO"), cUnid = col("UNID1"),
              cSigla = col("SIGLA"), cSiglaTce = col("SIGLA_TCE"), cTipoPro = col("TIPOPRO"), cQuan = col("QUAN1"),
              cVamed = col("VAMED1"), cVatomed = col("VATOMED1"), cBdi = col("PERC_BDI"),
              cEnc = col("PERC_ENCSOC"), cVatof = col("VATOF"), cBdiHom = col("PERC_BDI_HOM"),
              cEncHom = col("PERC_ENCSOC_HOM"), cDivisor = col("DIVISOR"), cNome = col("NOME"),
              cNrDoc = col("NR_DOCUMENTO"), cTpDoc = col("TP_DOCUMENTO");

    std::vector<LoteItemRow> rows;
    qint64 current = -1;
    while (st.next()) {
        LoteItemRow r;
        r.numlic = st.int64(cNumlic);
        if (r.numlic != current && !rows.empty()) {
            procurement(rows);
            rows.clear();
        }
        current = r.numlic;
        r.kind = shell::trimText(st.text(cKind));   // CHAR literals of a union come padded
        r.item = st.int64(cItem);
        r.nrLicitacao = asRead(st.value(cNumpro));
        r.anoLicitacao = asRead(st.value(cAno));
        r.proclic = asRead(st.value(cProclic));
        r.modalidade = asRead(st.value(cMod));
        r.tpLicitacao = asRead(st.value(cTpLic));
        r.codif = asRead(st.value(cVenc));
        r.nome = asRead(st.value(cNome));
        r.tpDocumento = asRead(st.value(cTpDoc));
        r.nrDocumento =
            st.text(cRecusado) == u"S" ? QString() : documentNumberText(r.tpDocumento, asRead(st.value(cNrDoc)));
        r.tpResultado = asRead(st.value(cResultado));
        r.nrLote = asRead(st.value(cLote));
        r.nrItem = asRead(st.value(cNrItem));
        r.fase = asRead(st.value(cFase));
        r.dsLote = asRead(st.value(cDsLote));
        r.nivelLote = asRead(st.value(cNivelLote));
        r.nivelJulgamento = asRead(st.value(cNivel));
        r.beneficio = asRead(st.value(cBenef));
        r.obra = asRead(st.value(cObra));
        r.dtRef = asRead(st.value(cDatae));
        r.produto = asRead(st.value(cProduto));
        r.unidade = asRead(st.value(cUnid));
        if (!st.isNull(cSigla))
            r.siglaTce = asRead(st.value(cSiglaTce));
        r.tipoProduto = asRead(st.value(cTipoPro));
        r.semEstimativa = st.isNull(cQuan) || st.isNull(cVamed) || st.isNull(cVatomed);
        r.quantidade = st.decimal(cQuan);
        r.vlUnitario = st.decimal(cVamed);
        r.vlTotal = st.decimal(cVatomed);
        r.vlFinal = optionalDecimal(st, cVatof);
        r.divisor = st.int64(cDivisor);
        r.percBdi = optionalDecimal(st, cBdi);
        r.percEncSoc = optionalDecimal(st, cEnc);
        r.percBdiHom = optionalDecimal(st, cBdiHom);
        r.percEncSocHom = optionalDecimal(st, cEncHom);
        rows.push_back(std::move(r));
    }
    if (!rows.empty())
        procurement(rows);
}

std::optional<qint64> wholeNumber(const QString& text)
{
    const auto n = asInteger(text);
    return n ? std::optional<qint64>(n->toLongLong()) : std::nullopt;
}

int compareNumbers(const QString& a, const QString& b)
{
    const auto na = wholeNumber(a), nb = wholeNumber(b);
    if (na && nb && *na != *nb)
        return *na < *nb ? -1 : 1;
    if (bool(na) != bool(nb))
        return na ? -1 : 1;
    return QString::compare(a, b);
}

QString numberField(const QString& text)
{
    return asInteger(text).value_or(QString());
}

void checkLotAndWinner(RunContext& ctx, LicitaconFile& file, const QString& tipo, const QString& lotCode,
                       const QString& documentCode, const QString& proclic, const QString& nrLote,
                       const QString& tpDocumento, const QString& codif, const QString& nome)
{
    const QString id = QStringLiteral("LICITAÇÃO: ") + proclic;
    if (shell::trimText(nrLote).isEmpty()) {
        ctx.ADICIONA_ERRO(lotCode, tipo, id, QStringLiteral("Número do Lote da Licitação não informado."),
                          QStringLiteral("ENTRE EM CONTATO COM O SUPORTE DO SISTEMA POIS O NÚMERO DO LOTE DA "
                                         "LICITAÇÃO NÃO PODE ESTAR VAZIO."));
        file.markIncorrect();
    } else if (!wholeNumber(nrLote)) {
        ctx.ADICIONA_ERRO(lotCode, tipo, id,
                          QStringLiteral("Número do Lote não é um número inteiro: \"%1\".").arg(shell::trimText(nrLote)),
                          QStringLiteral("INFORME NO MODULO COMPRAS O NÚMERO DO LOTE DA LICITAÇÃO SOMENTE COM "
                                         "ALGARISMOS."));
        file.markIncorrect();
    }
    if (shell::trimText(tpDocumento).isEmpty()) {
        ctx.ADICIONA_ERRO(documentCode, tipo, id + QStringLiteral(", LICITANTE: ") + codif + QStringLiteral(", NOME: ") + nome,
                          QStringLiteral("Tipo de Documento do Licitante Vencedor não Informado. [Valores Válidos: "
                                         "E(Estrangeiro), F(CPF), J(CNPJ), P(Identificador Provisório)]."),
                          kMenuFornecedores);
        file.markIncorrect();
    }
}

void checkEstimates(RunContext& ctx, LicitaconFile& file, const QString& code, const QString& tipo,
                    const std::vector<LoteItemRow>& rows)
{
    for (const LoteItemRow& r : rows) {
        if (!r.semEstimativa)
            continue;
        ctx.ADICIONA_ERRO(code, tipo,
                          QStringLiteral("LICITAÇÃO: ") + r.proclic + QStringLiteral(", ITEM: ") + QString::number(r.item),
                          QStringLiteral("Quantidade ou valor estimado do item %1 da licitação não informado.")
                              .arg(r.item),
                          QStringLiteral("INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES A QUANTIDADE E O VALOR "
                                         "ESTIMADO DE CADA ITEM DA LICITAÇÃO."));
        file.markIncorrect();
    }
}

void missingHomologatedValue(RunContext& ctx, LicitaconFile& file, const QString& code, const QString& tipo,
                             const QString& proclic, const QString& where)
{
    ctx.ADICIONA_ERRO(code, tipo, QStringLiteral("LICITAÇÃO: ") + proclic + QStringLiteral(", ") + where,
                      QStringLiteral("Valor homologado não informado: a licitação está na fase de adjudicação e "
                                     "homologação e não tem o valor final do vencedor."),
                      QStringLiteral("INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES > 04.04.FASES DA LICITAÇÃO O "
                                     "VALOR FINAL DO VENCEDOR DE CADA ITEM OU LOTE."));
    file.markIncorrect();
}

bool WrittenKeys::add(RunContext& ctx, LicitaconFile& file, const QString& code, const QString& tipo,
                      const QString& proclic, const QString& key, const QString& nrLote, const QString& nrItem)
{
    const auto [it, added] = m_keys.try_emplace(key, nrLote, nrItem);
    if (added)
        return true;
    file.skipRow();
    if (it->second.first == nrLote && it->second.second == nrItem)
        return false;
    auto name = [&](const QString& lote, const QString& item) {
        const QString l = QStringLiteral("lote \"%1\"").arg(shell::trimText(lote));
        return nrItem.isNull() ? l : l + QStringLiteral(" item \"%1\"").arg(shell::trimText(item));
    };
    ctx.ADICIONA_ERRO(code, tipo, QStringLiteral("LICITAÇÃO: ") + proclic + QStringLiteral(", CHAVE: ") + key,
                      QStringLiteral("O %1 e o %2 da licitação são gravados com o mesmo número: somente o primeiro "
                                     "vai no arquivo.")
                          .arg(name(it->second.first, it->second.second), name(nrLote, nrItem)),
                      QStringLiteral("INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES NÚMEROS DIFERENTES PARA CADA "
                                     "LOTE E ITEM DA LICITAÇÃO."));
    file.markIncorrect();
    return false;
}

bool isText(const QString& value, const QString& text)
{
    return shell::trimText(value) == text;
}

} // namespace volda::licitacon
