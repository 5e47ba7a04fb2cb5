#pragma once

#include "shell/forms/FundoCurtain.h"

namespace volda::shell {

// Background curtain of level 5 for MostraModalFundo.
class TFrmFundo5 : public FundoCurtain {
    Q_OBJECT
public:
    TFrmFundo5();
};

} // namespace volda::shell
