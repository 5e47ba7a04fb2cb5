#pragma once

class QPrinter;

#include "platform/report/PageDocument.h"

namespace volda::report {

// Prints every page of `document` on `printer`, the page's top-left at the
// printable area's origin; false when the printer cannot be opened.
bool printDocument(const PageDocument& document, QPrinter& printer);

} // namespace volda::report
