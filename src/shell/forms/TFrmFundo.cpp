/*
 * Passes FundoCurtain a fixed design whose last two flags are set.
 */
#include "shell/forms/TFrmFundo.h"

namespace volda::shell {

TFrmFundo::TFrmFundo()
    : FundoCurtain(Design{100, false, true, true})
{
}

} // namespace volda::shell
