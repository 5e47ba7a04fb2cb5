/*
 * Passes FundoCurtain the same design values that TFrmFundo4 uses.
 */
#include "shell/forms/TFrmFundo5.h"

namespace volda::shell {

TFrmFundo5::TFrmFundo5()
    : FundoCurtain(Design{50, true, false, false})
{
}

} // namespace volda::shell
