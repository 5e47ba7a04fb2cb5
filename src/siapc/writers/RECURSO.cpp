#include "siapc/writers/RECURSO.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;
using F = RegisterField;

const PadLayout kLayout("RECURSO", 244, {
    {"FONINDUSO", 4, E::Numeric},
    {"DESCRICAO", 80, E::Text},
    {"DESCRICAO_ESTENDIDA", 160, E::Text},
});

} // namespace

const PadLayout& RECURSO_layout()
{
    return kLayout;
}

const PadLayout& RECURSO::layout() const
{
    return kLayout;
}

QString RECURSO::suiteQuery(RunContext&, db::Transaction&)
{
    // Zero codes ("0", "0000") and empty ones are left out by their text:
    // comparing the code with the number 0 would end the run on the first
    // code that is not a number.
    return QStringLiteral("SELECT A.FONINDUSO, A.DESCRICAO FROM FONINDUSO A"
                          " WHERE TRIM(LEADING '0' FROM TRIM(COALESCE(A.FONINDUSO, ''))) <> ''"
                          " ORDER BY A.FONINDUSO");
}

std::vector<RegisterField> RECURSO::suiteFields() const
{
    return {F::column("FONINDUSO"), F::column("DESCRICAO"), F::column("DESCRICAO")};
}

} // namespace volda::siapc
