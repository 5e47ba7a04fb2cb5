/*
 * Gives the register writer what it needs for budget organs: the record layout, the own table's
 * columns, the suite's query and the conversion of a row into values. Both kinds of row end as
 * year, code and name in layout order, with the name trimmed last.
 */
#include "siapc/writers/ORGAO.h"

#include "platform/db/Statement.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;
using F = RegisterField;

// The record length is the sum of the widths: 4 + 2 + 80 = 86.
const PadLayout kLayout("ORGAO", 86, {
    {"ANO", 4, E::Numeric},
    {"ORGAO", 2, E::Numeric},
    {"NOME", 80, E::Text},
});

// Relies on the name being the last value, as both column lists have it; the list must not be
// empty, since back() needs an element.
std::vector<PadValue> trimmedName(std::vector<PadValue> values)
{
    values.back() = shell::trimText(values.back().toText());
    return values;
}

} // namespace

const PadLayout& ORGAO_layout()
{
    return kLayout;
}

const PadLayout& ORGAO::layout() const
{
    return kLayout;
}

OwnRegister ORGAO::ownRegister() const
{
    return {"VOLDA_ORGAO", "ORGTIPO", "ORGCODENTGRP",
            {F::column("ORGANO"), F::column("ORGCOD"), F::column("ORGNOME")}};
}

QString ORGAO::suiteQuery(RunContext& ctx, db::Transaction& tr)
{
    // Organs of legislative units only go with an executive's run. A group
    // lists every member's organs: they are left out only when every member
    // is executive.
    bool executiveOnly = false;
    if (ctx.prep.TipoEntidade == u"G") {
        const std::set<int> kinds = groupMemberKinds(ctx, tr);
        // The set must be exactly {1}: a group with kinds {1, 2}, or with none found, keeps all
        // organs.
        executiveOnly = kinds == std::set<int>{1};
    } else {
        const RegisterEntityRow entity = RegisterEntityRow::load(ctx, tr, false);
        executiveOnly = entity.found && entity.tipo == 1;
    }
    QString filter;
    // One unit of another kind is enough to keep an organ. An organ without units, or whose units
    // all have '02' or a null CODTCE, is dropped, because a comparison with null is not true in
    // SQL.
    if (executiveOnly)
        filter += QStringLiteral(" AND EXISTS (SELECT ORGAO FROM TABUNIDADE WHERE TABUNIDADE.ORGAO = A.ORGAO"
                                 " AND TABUNIDADE.CODTCE <> '02') ");
    if (ctx.settings.cadRelacFicha == u"S")
        filter += QStringLiteral(" AND EXISTS (SELECT B.ORGAO FROM DESDIS B WHERE B.PODER = A.PODER"
                                 " AND B.ORGAO = A.ORGAO) ");
    return QStringLiteral(" SELECT DISTINCT A.ORGAO, A.NOME FROM TABORGAO A WHERE A.PODER < 90 ")
        + filter + QStringLiteral(" ORDER BY A.PODER, A.ORGAO, A.NOME");
}

std::vector<PadValue> ORGAO::ownRecord(const db::Statement& row, const RunContext& ctx) const
{
    return trimmedName(RegisterWriter::ownRecord(row, ctx));
}

std::vector<PadValue> ORGAO::suiteRecord(const db::Statement& row, const RunContext& ctx) const
{
    return trimmedName(valuesOf({F::exerciseYear(), F::column("ORGAO"), F::column("NOME")}, row, ctx));
}

} // namespace volda::siapc
