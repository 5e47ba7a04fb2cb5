#pragma once

#include <QString>

class QTextStream;

namespace volda::bench {

// Folder of a scale's full-run files: PAD/, MGS/ and last year's Kolv.ini.
QString fullRunFolder(const QString& scaleDir);

// Points the PAD and MGS folders of both exercises' databases into the
// scale's full-run folder, so that no run writes outside the scale's dir.
void pointFolders(const QString& scaleDir, int year);

// The full December run of a scale: last year's set first (untimed), then
// the floor (Firebird alone streaming what every file reads, warm, plus
// last year's files read from disk) and the run of all files in both
// passes, printed per file. Returns the closing table's line for the scale,
// empty when last year's set could not be made.
QString benchFullRun(const QString& scaleDir, int year, int scale, const QString& volda, QTextStream& out);

} // namespace volda::bench
