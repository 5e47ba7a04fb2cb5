#pragma once

#include "shell/forms/FundoCurtain.h"

namespace volda::shell {

// Background curtain of level 2 for MostraModalFundo.
class TFrmFundo2 : public FundoCurtain {
    Q_OBJECT
public:
    TFrmFundo2();
};

} // namespace volda::shell
