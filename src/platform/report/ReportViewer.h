#pragma once

#include "platform/report/PageDocument.h"
#include "platform/report/ReportSettings.h"

namespace volda::report {

// The device a report prints to: the screen preview, from which the user
// prints or exports. show() returns when the viewer is closed; errors of
// the viewer propagate.
class ReportViewer {
public:
    virtual ~ReportViewer() = default;
    virtual void show(const PageDocument& document, const ReportSettings& settings) = 0;
};

} // namespace volda::report
