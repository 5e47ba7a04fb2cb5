/*
 * Describes a register of functions, each a year, a two-digit code and a name, for the base class
 * to write. The suite query returns no year, so suiteFields supplies it first, keeping the order
 * of kLayout.
 */
#include "siapc/writers/FUNCAO.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;
using F = RegisterField;

// The widths add up to the record length: 4 + 2 + 80 = 86.
const PadLayout kLayout("FUNCAO", 86, {
    {"ANO", 4, E::Numeric},
    {"FUNCAO", 2, E::Numeric},
    {"NOME", 80, E::Text},
});

} // namespace

const PadLayout& FUNCAO_layout()
{
    return kLayout;
}

const PadLayout& FUNCAO::layout() const
{
    return kLayout;
}

OwnRegister FUNCAO::ownRegister() const
{
    return {"VOLDA_FUNCAO", "FUNCTIPO", "FUNCCODENTGRP",
            {F::column("FUNCANO"), F::column("FUNCCOD"), F::column("FUNCNOME")}};
}

QString FUNCAO::suiteQuery(RunContext&, db::Transaction&)
{
    return QStringLiteral("SELECT DISTINCT A.FUNCAO, A.NOME FROM TABFUNCAO A  ORDER BY A.FUNCAO");
}

std::vector<RegisterField> FUNCAO::suiteFields() const
{
    return {F::exerciseYear(), F::column("FUNCAO"), F::column("NOME")};
}

} // namespace volda::siapc
