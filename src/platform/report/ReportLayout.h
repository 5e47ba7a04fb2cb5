#pragma once

#include "platform/report/PageDocument.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/RowSource.h"

namespace volda::report {

// Lays `definition` out over the rows of `source` (none: no detail rows).
// With no row the report still prints its page header, title, summary and
// page footer: a blank report, never an empty document. A band taller than
// a page is placed on a fresh page and cut by its bottom margin.
// Throws ReportError when a summed field holds something that is not a
// number.
PageDocument layoutReport(const ReportDefinition& definition, RowSource* source);

} // namespace volda::report
