/*
 * Writes one fixed-width record for each VOLDA_CADASTRO row that has a SEQUENCIA and passes the
 * run's filter. The query joins the people and the company the row refers to, and writeDetails
 * puts their columns between the run's own data (period, CNPJ, entity name) and the closing OBS30.
 * Values carry no field names, so their order must follow kLayout.
 */
#include "siapc/writers/CADASTRO.h"

#include <QDate>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

// The widths add up to the declared 468: 10 + 3 x 8 + 14 + 30 for the first six fields, 11 x 30 +
// 2 x 15 for the person columns and 30 for OBS30.
const PadLayout kLayout("CADASTRO", 468, {
    {"SEQUENCIA", 10, E::Numeric},
    {"DT_INICIO", 8, E::Date},
    {"DT_FIM", 8, E::Date},
    {"DT_GERACAO", 8, E::Date},
    {"CNPJ", 14, E::Text},
    {"NOME_ENTIDADE", 30, E::Text},
    {"NOME_RESPENTE", 30, E::Text},
    {"CARGO_RESPENTE", 30, E::Text},
    {"NOME_RESPENTE_EPOCA", 30, E::Text},
    {"CARGO_RESPENTE_EPOCA", 30, E::Text},
    {"NOME_EMPRESA_PREST", 30, E::Text},
    {"TELEF_EMPRESA_PREST", 15, E::Text},
    {"NOME_RESPEMP_PREST", 30, E::Text},
    {"NOME_RESPGERADADOS", 30, E::Text},
    {"CARGO_RESPGERADADOS", 30, E::Text},
    {"NOME_CONTABILISTA", 30, E::Text},
    {"CRCINSC_CONTABILISTA", 15, E::Text},
    {"NOME_CONTRINT", 30, E::Text},
    {"CARGO_CONTRINT", 30, E::Text},
    {"OBS30", 30, E::Text},
});

// Query aliases in the order of the layout fields from NOME_RESPENTE to CARGO_CONTRINT. A change
// here needs the same change in kLayout and in the aliases of query().
const char* const kPersonColumns[] = {
    "NOME_RESPENTE", "CARGO_RESPENTE", "NOME_RESPENTE_EPOCA", "CARGO_RESPENTE_EPOCA",
    "NOME_EMPRESA_PREST", "TELEF_EMPRESA_PREST", "NOME_RESPEMP_PREST", "NOME_RESPGERADADOS",
    "CARGO_RESPGERADADOS", "NOME_CONTABILISTA", "CRCINSC_CONTABILISTA", "NOME_CONTRINT",
    "CARGO_CONTRINT",
};

} // namespace

const PadLayout& CADASTRO_layout()
{
    return kLayout;
}

QString CADASTRO::query(const RunContext& ctx)
{
    // DESFOR is joined once per role. The left joins keep a row whose reference is empty or
    // unmatched, with nulls in that role's columns. EMPRESA settles the order of rows with an
    // equal SEQUENCIA.
    return QStringLiteral(
               "SELECT a.SEQUENCIA, a.OBS, a.OBS30,"
               " p1.NOME AS NOME_RESPENTE, p1.CARGO AS CARGO_RESPENTE,"
               " p2.NOME AS NOME_RESPENTE_EPOCA, p2.CARGO AS CARGO_RESPENTE_EPOCA,"
               " p3.NOME AS NOME_EMPRESA_PREST, p3.TELEF AS TELEF_EMPRESA_PREST,"
               " p4.NOME AS NOME_RESPEMP_PREST,"
               " p5.NOME AS NOME_RESPGERADADOS, p5.CARGO AS CARGO_RESPGERADADOS,"
               " p6.NOME AS NOME_CONTABILISTA, p6.CRCINSC AS CRCINSC_CONTABILISTA,"
               " p7.NOME AS NOME_CONTRINT, p7.CARGO AS CARGO_CONTRINT"
               " FROM VOLDA_CADASTRO a"
               " LEFT JOIN DESFOR p1 ON p1.CODIF = a.CODIF_RESPENTE"
               " LEFT JOIN DESFOR p2 ON p2.CODIF = a.CODIF_RESPENTE_EPOCA"
               " LEFT JOIN DESFOR p3 ON p3.CODIF = a.CODIF_EMPRESA_PREST"
               " LEFT JOIN DESFOR p4 ON p4.CODIF = a.CODIF_RESPEMP_PREST"
               " LEFT JOIN DESFOR p5 ON p5.CODIF = a.CODIF_RESPGERADADOS"
               " LEFT JOIN DESFOR p6 ON p6.CODIF = a.CODIF_CONTABILISTA"
               " LEFT JOIN DESFOR p7 ON p7.CODIF = a.CODIF_CONTRINT"
               " WHERE a.SEQUENCIA IS NOT NULL")
        + ctx.prep.filter.andSql(QStringLiteral("a"))
        + QStringLiteral(" ORDER BY a.SEQUENCIA, a.EMPRESA");
}

void CADASTRO::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.snapshot();
    db::Statement st(tr, query(ctx));
    // The filter's condition is already part of the SQL text, so its parameters have to be bound
    // before the statement opens.
    ctx.prep.filter.bind(st);
    st.open();
    // Read once, so that every record carries the same generation date even if the run passes
    // midnight.
    const QDate today = QDate::currentDate();
    while (st.next()) {
        // Six leading values, then 13 person columns and OBS30, make the 20 fields of the layout.
        std::vector<PadValue> values{st.value("SEQUENCIA"), ctx.prep.DtIni, ctx.prep.DtFim, today,
                                     ctx.prep.CNPJ, ctx.prep.NOMEENTIDADE};
        for (const char* column : kPersonColumns)
            values.emplace_back(st.value(QString::fromLatin1(column)));
        values.emplace_back(st.value("OBS30"));
        file.writeRecord(kLayout, values);
    }
}

} // namespace volda::siapc
