#pragma once

#include "platform/report/ReportResult.h"

namespace volda::report {

// The log of the program's own, for the parts that have none handed to them
// (a preview's export): set once at start-up; empty until then.
void setProgramDetailsLog(DetailsLog log);
const DetailsLog& programDetailsLog();

} // namespace volda::report
