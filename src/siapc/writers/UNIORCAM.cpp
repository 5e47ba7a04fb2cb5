#include "siapc/writers/UNIORCAM.h"

#include "siapc/run/RunContext.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;
using F = RegisterField;

const PadLayout kLayout("UNIORCAM", 104, {
    {"ANO", 4, E::Numeric},
    {"ORGAO", 2, E::Numeric},
    {"UNIDADE", 2, E::Numeric},
    {"NOME", 80, E::Text},
    {"IDENTIFICADOR", 2, E::Numeric},
    {"CNPJ", 14, E::Numeric},
});

} // namespace

const PadLayout& UNIORCAM_layout()
{
    return kLayout;
}

const PadLayout& UNIORCAM::layout() const
{
    return kLayout;
}

OwnRegister UNIORCAM::ownRegister() const
{
    return {"VOLDA_UNIORCAM", "UNITIPO", "UNICODENTGRP",
            {F::column("UNIANO"), F::column("UNICOD"), F::column("UNICODORC"), F::column("UNINOME"),
             F::column("UNIINDENT"), F::column("UNICNPJ")}};
}

QString UNIORCAM::suiteQuery(RunContext& ctx, db::Transaction& tr)
{
    const RegisterEntityRow entity = RegisterEntityRow::load(ctx, tr, true);
    m_cgc = entity.cgc;
    QString filter;
    if (entity.found && entity.tipo == 1)
        filter += QStringLiteral(" AND CODTCE <> '02' ");
    else if (entity.found && entity.tipo == 2)
        filter += QStringLiteral(" AND CODTCE = '02' ");
    if (ctx.settings.cadRelacFicha == u"S")
        filter += QStringLiteral(" AND EXISTS (SELECT B.ORGAO FROM DESDIS B WHERE B.PODER = A.PODER"
                                 " AND B.ORGAO = A.ORGAO AND B.UNIDADE = A.UNIDADE) ");
    return QStringLiteral(" SELECT DISTINCT A.ORGAO, A.UNIDADE, A.CODTCE, A.NOME  FROM TABUNIDADE A "
                          " WHERE A.PODER < 90 ")
        + filter + QStringLiteral(" ORDER BY A.PODER, A.ORGAO, A.UNIDADE, A.CODTCE, A.NOME");
}

std::vector<PadValue> UNIORCAM::suiteRecord(const db::Statement& row, const RunContext& ctx) const
{
    std::vector<PadValue> values = valuesOf(
        {F::exerciseYear(), F::column("ORGAO"), F::column("UNIDADE"), F::column("NOME"), F::column("CODTCE")},
        row, ctx);
    values.emplace_back(m_cgc);
    return values;
}

} // namespace volda::siapc
