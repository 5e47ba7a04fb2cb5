#pragma once

#include <functional>

#include <QString>

#include "platform/report/PageDocument.h"
#include "platform/report/ReportSettings.h"

namespace volda::report {

// Opens a written file with the desktop's application for it; false when
// no application took it.
using FileOpener = std::function<bool(const QString& path)>;

// The desktop opener (QDesktopServices); what Qt prints meanwhile (no
// launcher found) goes to the program's log, not to the terminal.
FileOpener desktopFileOpener();

// What became of the spreadsheet program after an export.
enum class SpreadsheetOpening {
    NotAsked, // a PDF, or settings that do not open the spreadsheet
    Opened,
    Failed,   // no program opened it (the file is written all the same)
};

// Writes `document` to `path` on the file device `device` ("PDF" or
// "XLS") with the settings' options; a spreadsheet is then handed to
// `opener` when the settings ask for it. Throws ReportError on an unknown
// device or an unwritable file.
SpreadsheetOpening exportDocument(const PageDocument& document, const ReportSettings& settings,
                                  const QString& device, const QString& path, const FileOpener& opener);

} // namespace volda::report
