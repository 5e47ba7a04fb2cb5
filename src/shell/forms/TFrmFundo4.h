#pragma once

#include "shell/forms/FundoCurtain.h"

namespace volda::shell {

// Background curtain of level 4 for MostraModalFundo.
class TFrmFundo4 : public FundoCurtain {
    Q_OBJECT
public:
    TFrmFundo4();
};

} // namespace volda::shell
