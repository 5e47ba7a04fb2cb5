#pragma once

#include "export/run/RunView.h"

namespace volda::licitacon {

// What a LicitaCon run needs of its screen: the SIAPC run's view (status
// list, progress, label, error memo, cancel) and two more hooks.
class LicitaconView : public exportrun::RunView {
public:
    // A row was appended to the run's error log (the screen opens its error
    // panel).
    virtual void errorRowAdded() {}
    // "Imprimir Erros" shown after a run with errors, hidden otherwise.
    virtual void setPrintErrorsVisible(bool) {}
};

} // namespace volda::licitacon
