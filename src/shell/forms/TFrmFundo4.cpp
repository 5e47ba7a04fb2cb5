/*
 * Passes FundoCurtain the same design values that TFrmFundo5 uses.
 */
#include "shell/forms/TFrmFundo4.h"

namespace volda::shell {

TFrmFundo4::TFrmFundo4()
    : FundoCurtain(Design{50, true, false, false})
{
}

} // namespace volda::shell
