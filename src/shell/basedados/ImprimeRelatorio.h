#pragma once

#include "platform/report/DatasetControls.h"
#include "platform/report/Report.h"
#include "platform/report/ReportSettings.h"
#include "platform/report/ReportViewer.h"

namespace volda::shell {

// Sets the preview, search, export, no-data and mail settings every report
// of the system prints with; the other settings (PDF title and creator)
// stay as the caller left them.
void applyStandardReportSettings(report::ReportSettings& s);

// Prints `relatorio` (already built and filled by the caller) with the
// standard settings on `viewer`, the screen preview, and returns when the
// preview closes. While it prints, the data-aware controls of the main
// pipeline's dataset are off when that dataset has rows; they are switched
// on again afterwards. Catches nothing: an error of the report engine or
// the viewer reaches the caller and the controls stay off.
void ImprimeRelatorio(report::Report& relatorio, report::ReportViewer& viewer,
                      const report::DatasetControls& controles = {});

} // namespace volda::shell
