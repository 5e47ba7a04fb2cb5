#pragma once

#include "shell/forms/FundoCurtain.h"

namespace volda::shell {

// Background curtain of level 1 for MostraModalFundo; Alt+F4 does nothing
// on it.
class TFrmFundo : public FundoCurtain {
    Q_OBJECT
public:
    TFrmFundo();
};

} // namespace volda::shell
