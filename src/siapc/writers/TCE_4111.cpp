#include "siapc/writers/TCE_4111.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/CamposTCE.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

const PadLayout kLayout("TCE_4111", 272, {
    {"BALCO", 20, E::Numeric},
    {"UNIORCAM", 4, E::Numeric},
    {"zeros", 4, E::Zeros},
    {"SEQ_SAGRES", 12, E::Numeric},
    {"BLOCO", 12, E::Numeric},
    {"NDOC", 13, E::Text},
    {"DATAE", 8, E::Date},
    {"VALOR", 17, E::Amount},
    {"D_C", 1, E::Text},
    {"zeros", 12, E::Zeros},
    {"HISTORICO", 150, E::Text},
    {"TIPO_DOC", 1, E::Text},
    {"GRUPO", 1, E::Text},
    {"ISF", 1, E::Text},
    {"zeros", 4, E::Zeros},
    {"zeros", 4, E::Zeros},
    {"FONTE_RECURSO", 4, E::Numeric},
    {"COMPLEMENTO_FONTE_RECURSO", 4, E::Numeric},
});

const char* const kCommitmentEvents =
    "'2.R.001', '2.R.002', '2.R.005', '2.R.007', '2.R.009', '2.R.055.1', '2.R.055.2'";
const char* const kPaymentEvents =
    "'3.R.040', '3.R.041', '3.R.044', '3.R.046', '3.R.047', '3.R.048', '3.R.049', '3.R.510',"
    " '3.R.0511', '3.R.052', '3.R.055', '4.R.27'";
const char* const kLiquidationEvents =
    "'3.R.004', '3.R.009', '3.R.013', '3.R.014', '3.R.016', '3.R.018', '3.R.020', '3.R.020.1',"
    " '3.R.021', '3.R.022', '3.R.023', '3.R.025', '3.R.030', '3.R.054'";

// One side of the journal: debits ('D', DEBIT) or credits ('C', CREDI).
QString branch(const RunContext& ctx, const char* side, const char* amount)
{
    const QString sourced = QStringLiteral(
        "(a.BALCO STARTING WITH '72111' OR a.BALCO STARTING WITH '82111'"
        " OR a.BALCO STARTING WITH '111' OR a.BALCO STARTING WITH '114'"
        " OR COALESCE(a.ISF, c.IDENTIFICADOR_SUP_FINAN, 'X') = 'F')");
    return QStringLiteral(
               "SELECT a.UG, a.BALCO, CAST('%1' AS CHAR(1)) AS D_C, a.SEQ_SAGRES, a.DATAE,"
               " CASE WHEN c.TIPO = 'A' THEN b.TIPO_TCE4 ELSE '0000' END AS UNIORCAM,"
               " CASE WHEN a.EVENTO IN (%3) THEN '000' || a.ANO_DOC || LPAD(a.NDOC, 6, '0')"
               " ELSE a.NDOC END AS NDOC,"
               " CASE WHEN a.EVENTO IN (%3) THEN '1' WHEN a.EVENTO IN (%4) THEN '2'"
               " WHEN a.EVENTO IN (%5) THEN '3' ELSE '0' END AS TIPO_DOC,"
               " c.GRUPO, COALESCE(a.ISF, c.IDENTIFICADOR_SUP_FINAN) AS ISF,"
               " CASE WHEN %6 THEN COALESCE(a.FONCODIGO, '0000') ELSE '0000' END AS FONTE_RECURSO,"
               " CASE WHEN %6 THEN COALESCE(a.FONRO, '0') ELSE '0' END AS COMPLEMENTO_FONTE_RECURSO,"
               " SUBSTRING(a.BLCONT FROM 5 FOR 12) AS BLOCO,"
               " SUM(a.%2) AS VALOR"
               " FROM CONDIA_TCE a"
               " JOIN TABEMPRESA b ON b.EMPRESA = a.UG"
               " JOIN CONPLA_TCE c ON c.BALCO = a.BALCO"
               " WHERE a.SEQ_SAGRES >= 0 AND a.IE BETWEEN 2 AND 34 AND a.DATAE <= :FIM")
               .arg(QLatin1String(side), QLatin1String(amount), QLatin1String(kCommitmentEvents),
                    QLatin1String(kPaymentEvents), QLatin1String(kLiquidationEvents), sourced)
        + ctx.filter.andSql(QStringLiteral("b"))
        + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13"
                         " HAVING CAST(SUM(a.%1) AS NUMERIC(15, 2)) > 0")
              .arg(QLatin1String(amount));
}

QString query(const RunContext& ctx)
{
    // The two sides never share a row, so UNION ALL lists what UNION would.
    return branch(ctx, "D", "DEBIT") + QStringLiteral(" UNION ALL ") + branch(ctx, "C", "CREDI")
        + QStringLiteral(" ORDER BY 4, 3 DESC, 2");
}

} // namespace

const PadLayout& TCE_4111_layout()
{
    return kLayout;
}

QString TCE_4111::documentNumber(const RunSettings& settings, const QString& ndoc,
                                 const QString& tipoDoc, const QString& ug)
{
    if (settings.municipiosNumeroEntidade.contains(settings.municipio) && tipoDoc.trimmed() == u"1") {
        // Entity codes of more than one digit keep the rightmost 13 characters,
        // as the commitment number of EMPENHO.txt does.
        return (shell::NUMERICOTCE(ndoc.left(7), 7) + ug + shell::NUMERICOTCE(ndoc.mid(8, 5), 5)).right(13);
    }
    return shell::NUMERICOTCE(ndoc, 13);
}

void TCE_4111::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, query(ctx));
    ctx.filter.bind(st);
    st.bind("FIM", ctx.DtFim);
    st.open();
    while (st.next()) {
        const QString tipoDoc = st.text("TIPO_DOC");
        file.writeRecord(kLayout, {
            st.value("BALCO"),
            st.value("UNIORCAM"),
            st.value("SEQ_SAGRES"),
            st.value("BLOCO"),
            documentNumber(ctx.settings, st.text("NDOC"), tipoDoc, st.text("UG")),
            st.value("DATAE"),
            st.decimal("VALOR"),
            st.value("D_C"),
            ctx.BUSCA_HISTORICO_SAGRES(int(st.int64("SEQ_SAGRES"))),
            tipoDoc,
            st.value("GRUPO"),
            st.value("ISF"),
            st.value("FONTE_RECURSO"),
            st.value("COMPLEMENTO_FONTE_RECURSO"),
        });
    }
}

} // namespace volda::siapc
