#pragma once

#include "shell/forms/FundoCurtain.h"

namespace volda::shell {

// Background curtain of level 3 for MostraModalFundo.
class TFrmFundo3 : public FundoCurtain {
    Q_OBJECT
public:
    TFrmFundo3();
};

} // namespace volda::shell
