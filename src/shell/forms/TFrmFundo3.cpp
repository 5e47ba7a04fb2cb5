/*
 * Passes FundoCurtain the same design values that TFrmFundo2 uses.
 */
#include "shell/forms/TFrmFundo3.h"

namespace volda::shell {

TFrmFundo3::TFrmFundo3()
    : FundoCurtain(Design{100, false, false, false})
{
}

} // namespace volda::shell
