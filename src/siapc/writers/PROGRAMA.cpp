/*
 * Gives the register writer the layout, own table and suite query for programs. Own and suite rows
 * both supply year, code and name, in the order of the layout's fields.
 */
#include "siapc/writers/PROGRAMA.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;
using F = RegisterField;

const PadLayout kLayout("PROGRAMA", 88, {
    {"ANO", 4, E::Numeric},
    {"PROGRAMA", 4, E::Numeric},
    {"NOME", 80, E::Text},
});

} // namespace

const PadLayout& PROGRAMA_layout()
{
    return kLayout;
}

const PadLayout& PROGRAMA::layout() const
{
    return kLayout;
}

OwnRegister PROGRAMA::ownRegister() const
{
    return {"VOLDA_PROGRAMA", "PROGTIPO", "PROGCODENTGRP",
            {F::column("PROGANO"), F::column("PROGCOD"), F::column("PROGNOME")}};
}

// Takes no filter from the run. DISTINCT works on the pair, so one code with two names gives two
// rows.
QString PROGRAMA::suiteQuery(RunContext&, db::Transaction&)
{
    return QStringLiteral("SELECT DISTINCT A.PROGRAMA, A.NOME FROM TABPROGRAMA A  ORDER BY 1");
}

std::vector<RegisterField> PROGRAMA::suiteFields() const
{
    return {F::exerciseYear(), F::column("PROGRAMA"), F::column("NOME")};
}

} // namespace volda::siapc
