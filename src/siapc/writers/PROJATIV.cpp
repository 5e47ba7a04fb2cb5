/*
 * Gives the register writer the layout, own table and suite query for projects and activities. Own
 * rows carry their identifier in a column, while suite rows get a constant from the query.
 */
#include "siapc/writers/PROJATIV.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;
using F = RegisterField;

const PadLayout kLayout("PROJATIV", 91, {
    {"ANO", 4, E::Numeric},
    {"PROJATIV", 5, E::Numeric},
    {"NOME", 80, E::Text},
    {"IDENTIFICADOR", 2, E::Numeric},
});

} // namespace

const PadLayout& PROJATIV_layout()
{
    return kLayout;
}

const PadLayout& PROJATIV::layout() const
{
    return kLayout;
}

OwnRegister PROJATIV::ownRegister() const
{
    return {"VOLDA_PROJATIV", "PROJTIPO", "PROJCODENTGRP",
            {F::column("PROJANO"), F::column("PROJCOD"), F::column("PROJNOME"), F::column("PROJINDENT")}};
}

QString PROJATIV::suiteQuery(RunContext&, db::Transaction&)
{
    // The literal 2 is named TIPO so that suiteFields can read it like a stored column; the table
    // itself supplies only code and name.
    return QStringLiteral("SELECT DISTINCT A.PROJATIV, A.NOME, 2 AS TIPO FROM TABPROJATIV A  ORDER BY 1");
}

std::vector<RegisterField> PROJATIV::suiteFields() const
{
    return {F::exerciseYear(), F::column("PROJATIV"), F::column("NOME"), F::column("TIPO")};
}

} // namespace volda::siapc
