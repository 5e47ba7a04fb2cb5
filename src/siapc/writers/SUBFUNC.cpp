/*
 * Describes the sub-function register to the base writer as data: a record layout, the own
 * register's table and columns, and a query with its fields for the suite's rows.
 */
#include "siapc/writers/SUBFUNC.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;
using F = RegisterField;

// The widths add up to the record length: 4 + 3 + 80 = 87.
const PadLayout kLayout("SUBFUNC", 87, {
    {"ANO", 4, E::Numeric},
    {"SUBFUNCAO", 3, E::Numeric},
    {"NOME", 80, E::Text},
});

} // namespace

const PadLayout& SUBFUNC_layout()
{
    return kLayout;
}

const PadLayout& SUBFUNC::layout() const
{
    return kLayout;
}

OwnRegister SUBFUNC::ownRegister() const
{
    return {"VOLDA_SUBFUNCAO", "SUBFUNCTIPO", "SUBFUNCENTGRP",
            {F::column("SUBFUNCANO"), F::column("SUBFUNCCOD"), F::column("SUBFUNCNOME")}};
}

QString SUBFUNC::suiteQuery(RunContext&, db::Transaction&)
{
    return QStringLiteral("SELECT DISTINCT A.SUBFUNCAO, A.NOME FROM TABSUBFUNCAO A  ORDER BY A.SUBFUNCAO");
}

std::vector<RegisterField> SUBFUNC::suiteFields() const
{
    // In the order of kLayout; the query selects no year, so that field is not a column.
    return {F::exerciseYear(), F::column("SUBFUNCAO"), F::column("NOME")};
}

} // namespace volda::siapc
