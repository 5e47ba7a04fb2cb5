#include "siapc/writers/CTA_DISP.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/CamposTCE.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/BudgetUnits.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

const PadLayout kLayout("CTA_DISP", 72, {
    {"BALCO_TCE", 20, E::Numeric},
    {"UNIORCAM", 4, E::Numeric},
    {"FONTE", 4, E::Numeric},
    {"BANCO", 5, E::Numeric},
    {"AGENCIA", 5, E::Numeric},
    {"CONTA", 20, E::Text},
    {"TIPO", 1, E::Numeric},
    {"CLASSIF", 1, E::Numeric},
    {"COMPLEMENTO_RECURSO_VINCULADO", 4, E::Numeric},
    {"FONTE_RECURSO", 4, E::Numeric},
    {"COMPLEMENTO_FONTE_RECURSO", 4, E::Numeric},
});

// The account-number column chosen by parameter CTA_DISP: the register's
// own number ("R") or its check-digit form. Only these two texts reach the SQL.
QString accountColumn(const RunSettings& settings)
{
    return settings.ctaDisp.contains(QStringLiteral("CONTAC"), Qt::CaseInsensitive)
               ? QStringLiteral("a.CONTAC AS CONTA")
               : QStringLiteral("a.CONTA");
}

QString query(const RunContext& ctx)
{
    return QStringLiteral(
               "SELECT DISTINCT c.BALCO_TCE, a.BANCO, a.AGENCIA, %1, a.ORGAO_TCE, a.UNIDADE_TCE,"
               " c.VINGRUPO, c.VINCODIGO, '0000' AS ZEROS,"
               " CASE WHEN c.SALDOINICIAL <> 0 THEN COALESCE(c.FONINDUSO, '0000') ELSE '0000' END AS FONTE,"
               " CASE WHEN c.SALDOINICIAL <> 0 AND COALESCE(c.FONRO, '0') NOT IN ('1001', '1002', '1070')"
               "   THEN COALESCE(c.FONRO, '0000') ELSE '0000' END AS COMPLEMENTO_RECURSO_VINCULADO,"
               " COALESCE(c.FONCODIGO, '0000') AS FONTE_RECURSO,"
               " COALESCE(c.FONRO, '0000') AS COMPLEMENTO_FONTE_RECURSO,"
               " b.TIPO_TCE4 AS UNIORCAM,"
               " CASE SUBSTRING(c.BALCO_KOLV FROM 1 FOR 4)"
               "   WHEN '3111' THEN 1 WHEN '3112' THEN 2 WHEN '3114' THEN 3 ELSE 4 END AS TIPO,"
               " CASE b.TIPO WHEN 1 THEN 1 WHEN 2 THEN 2 WHEN 8 THEN 3 ELSE 1 END AS CLASSIF"
               " FROM DESCON a"
               " JOIN DESCON_DETALHE c ON c.CONTA = a.CONTA"
               " JOIN TABEMPRESA b ON b.EMPRESA = a.EMPRESA"
               " WHERE ")
               .arg(accountColumn(ctx.settings))
        + ctx.prep.filter.condition(QStringLiteral("b"))
        + QStringLiteral(
            " AND EXISTS (SELECT 1 FROM CONDIA_TCE z WHERE z.BALCO = c.BALCO_TCE"
            "   AND COALESCE(z.FONINDUSO, '0000') = COALESCE(c.FONINDUSO, '0000')"
            "   AND COALESCE(z.FONRO, '0000') = COALESCE(c.FONRO, '0000')"
            "   AND COALESCE(z.FONCODIGO, '0000') = COALESCE(c.FONCODIGO, '0000')"
            "   AND z.UG = a.EMPRESA"
            "   AND EXTRACT(MONTH FROM z.DATAE) BETWEEN 1 AND :MES)"
            " AND NOT c.BALCO_TCE STARTING WITH '11351'"
            // Accounts of one court account by every column written: the
            // same data gives the same file.
            " ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16");
}

} // namespace

const PadLayout& CTA_DISP_layout()
{
    return kLayout;
}

QString numeroContaCTA_DISP(const QString& banco, const QString& conta)
{
    if (banco.trimmed() == u"104")
        return QStringLiteral("00000000006") + shell::NUMERICOXTCE(conta, 9);
    return shell::NUMERICOXTCE(conta, 20);
}

void CTA_DISP::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.snapshot();
    BudgetUnits units(ctx, tr);
    db::Statement st(tr, query(ctx));
    ctx.prep.filter.bind(st);
    st.bind("MES", ctx.prep.Mes_Fim);
    st.open();
    while (st.next()) {
        const std::optional<QString> unit = journal::nullableText(st, st.columnIndex("UNIORCAM"));
        if (!units.isCode(unit)) {
            units.reportUnit(file, ctx, unit);
            file.skipRow();
            continue;
        }
        file.writeRecord(kLayout, {
            st.value("BALCO_TCE"), st.value("UNIORCAM"), st.value("FONTE"), st.value("BANCO"),
            st.value("AGENCIA"), numeroContaCTA_DISP(st.text("BANCO"), st.text("CONTA")),
            st.value("TIPO"), st.value("CLASSIF"), st.value("COMPLEMENTO_RECURSO_VINCULADO"),
            st.value("FONTE_RECURSO"), st.value("COMPLEMENTO_FONTE_RECURSO"),
        });
    }
}

} // namespace volda::siapc
