/*
 * Fills a register file in two passes over one snapshot: the own register's rows, then the rows of
 * the suite's query. Both passes build a list of values from the row, ask accepts() about it, and
 * write or skip it. Derived classes supply the layout, queries and field lists, which the default
 * record builders turn into values. Separate helpers read TABEMPRESA for the run's entity row and
 * for the kinds of its entities.
 */
#include "siapc/writers/RegisterWriter.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc {

// Values are placed by their position in the field list, not by name. A column may be listed
// twice: RECURSO names DESCRICAO for two layout fields and gets two equal values.
std::vector<PadValue> RegisterWriter::valuesOf(const std::vector<RegisterField>& fields,
                                               const db::Statement& row, const RunContext& ctx)
{
    std::vector<PadValue> values;
    values.reserve(fields.size());
    for (const RegisterField& f : fields) {
        switch (f.source) {
        case RegisterField::Source::Column:
            values.emplace_back(row.value(QString::fromLatin1(f.text)));
            break;
        case RegisterField::Source::ExerciseYear:
            values.emplace_back(ctx.prep.ANO);
            break;
        case RegisterField::Source::Literal:
            values.emplace_back(QString::fromLatin1(f.text));
            break;
        }
    }
    return values;
}

std::vector<PadValue> RegisterWriter::ownRecord(const db::Statement& row, const RunContext& ctx) const
{
    return valuesOf(ownRegister().fields, row, ctx);
}

std::vector<PadValue> RegisterWriter::suiteRecord(const db::Statement& row, const RunContext& ctx) const
{
    return valuesOf(suiteFields(), row, ctx);
}

void RegisterWriter::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.snapshot();

    // The first two field texts become the ORDER BY columns, so a register with a table needs at
    // least two fields and both must be columns; at() throws on a shorter list. RUBRICA's fields
    // give ORDER BY RUBRANO, RUBRCOD.
    const OwnRegister own = ownRegister();
    if (own.table) {
        // Ordered by year and code so the file reads the same from run to run.
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = :TIPO AND %3 = :ENTGRP"
                                           " ORDER BY %4, %5")
                                .arg(QLatin1String(own.table), QLatin1String(own.kindColumn),
                                     QLatin1String(own.entityColumn),
                                     QLatin1String(own.fields.at(0).text),
                                     QLatin1String(own.fields.at(1).text));
        db::Statement st(tr, sql);
        st.bind("TIPO", ctx.prep.TipoEntidade);
        st.bind("ENTGRP", ctx.prep.CodGrpEnt);
        st.open();
        while (st.next()) {
            const std::vector<PadValue> values = ownRecord(st, ctx);
            if (accepts(values, file, ctx))
                file.writeRecord(layout(), values);
            else
                file.skipRow();
        }
    }

    // The query is built first, then bindSuite() sets its parameters, which must happen before
    // open().
    db::Statement st(tr, suiteQuery(ctx, tr));
    bindSuite(st, ctx);
    st.open();
    while (st.next()) {
        const std::vector<PadValue> values = suiteRecord(st, ctx);
        if (accepts(values, file, ctx))
            file.writeRecord(layout(), values);
        else
            file.skipRow();
    }
}

// A "G" run takes the executive entity with the lowest EMPRESA among those the filter admits;
// other runs look up CodGrpEnt directly, without the filter. The fallback applies to both kinds of
// run and goes by the filter again. When nothing matches, found stays false, tipo 0 and cgc empty.
RegisterEntityRow RegisterEntityRow::load(RunContext& ctx, db::Transaction& tr, bool fallback)
{
    // byCode must agree with the SQL passed in, since it decides whether :EMPRESA or the filter's
    // parameters are bound.
    const auto first = [&](const QString& sql, bool byCode) {
        RegisterEntityRow row;
        db::Statement st(tr, sql);
        if (byCode)
            st.bind("EMPRESA", ctx.prep.CodGrpEnt);
        else
            ctx.prep.filter.bind(st);
        st.open();
        if (st.next()) {
            row.found = true;
            row.tipo = int(st.int64("TIPO"));
            row.cgc = st.text("CGC");
        }
        return row;
    };
    const QString select = QStringLiteral("SELECT TIPO, CGC, EMPRESA FROM TABEMPRESA A WHERE ");
    const QString order = QStringLiteral(" ORDER BY A.EMPRESA");
    RegisterEntityRow row = ctx.prep.TipoEntidade == u"G"
        ? first(select + QStringLiteral("A.TIPO = 1") + ctx.prep.filter.andSql(QStringLiteral("A")) + order, false)
        : first(select + QStringLiteral("A.EMPRESA = :EMPRESA"), true);
    if (!row.found && fallback)
        row = first(select + QStringLiteral("A.TIPO <> 1") + ctx.prep.filter.andSql(QStringLiteral("A")) + order,
                    false);
    return row;
}

std::set<int> groupMemberKinds(const RunContext& ctx, db::Transaction& tr)
{
    db::Statement st(tr, QStringLiteral("SELECT DISTINCT A.TIPO FROM TABEMPRESA A WHERE ")
                             + ctx.prep.filter.condition(QStringLiteral("A")));
    ctx.prep.filter.bind(st);
    st.open();
    std::set<int> kinds;
    while (st.next())
        kinds.insert(st.isNull(0) ? 0 : int(st.int64(0)));
    return kinds;
}

} // namespace volda::siapc
