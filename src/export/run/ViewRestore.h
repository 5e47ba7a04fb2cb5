#pragma once

#include "export/run/RunView.h"

namespace volda::exportrun {

// The screen back to rest, whatever way the run ended.
struct ViewRestore {
    RunView& view;
    ~ViewRestore()
    {
        view.setFileProgress(0, 0);
        view.setOverallProgress(0, 0);
        view.setStatusLabel(QString());
        view.processEvents();
        view.setRunning(false);
    }
};

} // namespace volda::exportrun
