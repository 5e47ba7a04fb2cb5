/*
 * Passes FundoCurtain the same design values that TFrmFundo3 uses.
 */
#include "shell/forms/TFrmFundo2.h"

namespace volda::shell {

TFrmFundo2::TFrmFundo2()
    : FundoCurtain(Design{100, false, false, false})
{
}

} // namespace volda::shell
