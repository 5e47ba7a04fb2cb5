#pragma once

#include "platform/report/DatasetControls.h"
#include "platform/report/Report.h"

class QWidget;

namespace volda::shell {

// Prints `relatorio` with the standard settings in the modal preview
// window over `parent` (the active window when null); returns when the
// user closes the preview.
void ImprimeRelatorio(report::Report& relatorio, const report::DatasetControls& controles = {},
                      QWidget* parent = nullptr);

} // namespace volda::shell
