#pragma once

#include <functional>

#include <QString>

#include "platform/report/PageDocument.h"
#include "platform/report/ReportSettings.h"

namespace volda::report {

// Opens a written file with the desktop's application for it.
using FileOpener = std::function<void(const QString& path)>;

// The desktop opener (QDesktopServices).
FileOpener desktopFileOpener();

// Writes `document` to `path` on the file device `device` ("PDF" or
// "XLS") with the settings' options; a spreadsheet is then handed to
// `opener` when the settings ask for it. Throws ReportError on an unknown
// device or an unwritable file.
void exportDocument(const PageDocument& document, const ReportSettings& settings,
                    const QString& device, const QString& path, const FileOpener& opener);

} // namespace volda::report
