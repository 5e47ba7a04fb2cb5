#include "licitacon/writers/DOTACAO_LIC.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

// One of the three selects: items of a procurement in its latest bidding
// stage, with a status row `status` of that stage and a budget record.
// The lot, quote and supplier tables the procurement module joins here add
// no column and remove no row, so they are left out.
QString select(const Preparation& prep, const QString& status, const QString& conditions)
{
    return QStringLiteral(
               "select l.NUMPRO as NR_LICITACAO, l.ANOMOD as ANO_LICITACAO, l.PROCLIC,"
               " fi.PROJATIV as CD_PROJETO_ATIVIDADE, fi.FONCODIGO as CD_RECURSO_ORCAMENTARIO,"
               " substring(fi.VINGRUPO from 3 for 1) || fi.VINCODIGO as CD_RECURSO_ORCAMENTARIO_V,"
               " fi.CATEGORIA || fi.GRUPO || fi.MODALIDADE || i.ELEMENTO as CD_NATUREZA_DESPESA,"
               " substring(l.TIPOOBJETO_TCE from 1 for 3) as CD_TIPO_MODALIDADE, l.NUMLIC as NUMLIC_CADLIC"
               " from CADPROLIC i"
               " join CADLIC l on l.NUMLIC = i.NUMLIC"
               " join CADLICITACAO z on z.NUMLIC = l.NUMLIC"
               " join CADLIC_SESSAO ss on ss.NUMLIC = l.NUMLIC and ss.SESSAO ="
               " (select max(s2.SESSAO) from CADLIC_SESSAO s2 where s2.NUMLIC = l.NUMLIC)"
               " join CADPRO_STATUS s on s.NUMLIC = i.NUMLIC and s.SESSAO = ss.SESSAO and ")
           + status
           + QStringLiteral(" join CADEST p on p.CADPRO = i.CADPRO"
                            " join DESDIS fi on fi.FICHA = i.FICHA"
                            " where fi.CATEGORIA is not null and l.DTREAL <= :FIM"
                            " and extract(year from l.DATAE) >= :LICANO and ")
           + conditions + procurementDocumentedNotSent(QStringLiteral("z")) + prep.filter.andSql(QStringLiteral("l"))
           + procurementsLeftOut(prep, QStringLiteral("z"));
}

QString query(const Preparation& prep)
{
    const QString global = QStringLiteral("position('GLOBAL' in coalesce(l.DISCR7, '')) > 0");
    const QString noItem = QStringLiteral(" and (s.ITEM is null or s.ITEM = -1)");
    // A global procurement without lots counts while it is open at the
    // period end, or, once contracted (COMP 3), while a contract of it, an
    // amendment or an apostille is still in force.
    const QString inForce = QStringLiteral(
        "exists (select 1 from CONTRATOS ct where ct.NUMLIC = z.NLICITACAO"
        " and (ct.VIGENF is null or ct.VIGENF >= :FIM"
        " or exists (select 1 from CONTRATOSADITAMENTO ad where ad.CONTRATO = ct.CODIGO"
        " and ad.DATAENCERRAMENTO >= :FIM)"
        " or exists (select 1 from CONTRATOSAPOSTILAMENTO ap where ap.CONTRATO = ct.CODIGO"
        " and ap.DATAENCERRAMENTO >= :FIM)))");
    const QStringList selects = {
        select(prep, QStringLiteral("1 = 1"),
               global + noItem
                   + QStringLiteral(" and coalesce(s.LOTELIC, '') = ''"
                                    " and ((coalesce(l.COMP, '') <> '3' and l.DATAE <= :FIM)"
                                    " or (extract(month from l.DATAE) = :MES_FIM"
                                    " and extract(year from l.DATAE) = :ANO_FIM)"
                                    " or (l.COMP = '3' and ")
                   + inForce + QStringLiteral("))")),
        select(prep, QStringLiteral("s.LOTELIC = i.LOTELIC"),
               global + noItem + QStringLiteral(" and coalesce(s.LOTELIC, '') <> ''")),
        select(prep, QStringLiteral("s.ITEM = i.ITEM"), QStringLiteral("not ") + global),
    };
    return selects.join(QStringLiteral(" union ")) + QStringLiteral(" order by 7, 2, 1");
}

// SIAPC of the general parameter row: "F" reports the source code, anything
// else (or no row) the bond code.
bool usaFonte(db::Transaction& tr)
{
    db::Statement st(tr, QStringLiteral("select SIAPC from VOLDA_PARAM where TIPO = 'C'"));
    st.open();
    return st.next() && st.text(0) == u"F";
}

} // namespace

QString DOTACAO_LIC::natureza(const QString& cdNaturezaDespesa)
{
    return shell::SomenteNumeros(cdNaturezaDespesa).left(6);
}

const RecordLayout& DOTACAO_LIC::recordLayout()
{
    static const RecordLayout kLayout("DOTACAO_LIC", {
        {"NR_LICITACAO"}, {"ANO_LICITACAO"}, {"CD_TIPO_MODALIDADE"}, {"CD_PROJETO_ATIVIDADE"},
        {"CD_RECURSO_ORCAMENTARIO"}, {"CD_NATUREZA_DESPESA"},
    });
    return kLayout;
}

void DOTACAO_LIC::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.transaction();
    const bool fonte = usaFonte(tr);
    db::Statement st(tr, query(ctx.prep));
    bindRun(st, ctx.prep);
    st.bind(QStringLiteral("MES_FIM"), ctx.prep.fim.month());
    st.bind(QStringLiteral("ANO_FIM"), ctx.prep.fim.year());
    st.open();
    const QString tipo = QStringLiteral("DOTACAO_LIC");
    const QString remedio = QStringLiteral(
        "INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES > 04.04.FASES DA LICITAÇÃO > 04.04.14.ITENS > BOTÃO: "
        "CLASSIF. FICHAS > BOTÃO: INSERIR > TECLE (F3) PARA CLASSIFICAR.");
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    auto vazio = [](const QString& s) { return shell::trimText(s).isEmpty(); };
    while (st.next()) {
        ctx.recordOfProcurement(st.int64(QStringLiteral("NUMLIC_CADLIC")));
        const QString proclic = col("PROCLIC");
        const QString projeto = col("CD_PROJETO_ATIVIDADE");
        const QString fonteCodigo = col("CD_RECURSO_ORCAMENTARIO");
        const QString natureza = col("CD_NATUREZA_DESPESA");
        const QString id = QStringLiteral("LICITAÇÃO: ") + proclic;
        const struct {
            const char* code;
            bool fails;
            const char* erro;
        } checks[] = {
            {"LDT04", vazio(projeto), "Projeto Atividade não informado."},
            {"LDT05", vazio(fonteCodigo), "Recurso Orçamentário não informado."},
            {"LDT06", vazio(natureza), "Natureza da Despesa não informado."},
        };
        for (const auto& c : checks) {
            if (c.fails) {
                ctx.ADICIONA_ERRO(QLatin1String(c.code), tipo, id, QString::fromUtf8(c.erro), remedio);
                file.markIncorrect();
            }
        }
        LicitaconRecord record(recordLayout(), ctx.prep.layout);
        record.set("NR_LICITACAO", col("NR_LICITACAO"))
            .set("ANO_LICITACAO", col("ANO_LICITACAO"))
            .set("CD_TIPO_MODALIDADE", col("CD_TIPO_MODALIDADE"))
            .set("CD_PROJETO_ATIVIDADE", projeto)
            .set("CD_RECURSO_ORCAMENTARIO", fonte ? fonteCodigo : col("CD_RECURSO_ORCAMENTARIO_V"))
            .set("CD_NATUREZA_DESPESA", DOTACAO_LIC::natureza(natureza));
        // Rows that differ only in the code this run does not report, or in
        // digits past the sixth of the nature, give one record.
        file.writeRecordOnce(proclic, record);
    }
}

} // namespace volda::licitacon
