#pragma once

#include <QString>

// File names written by Windows programs (the suite's INI files, last year's
// court files) come in any case; on Linux they are found by comparing names
// without regard to case.
namespace volda::fs {

// Path of the entry of `folder` named `fileName` without regard to case (an
// exact match wins), or the empty text when there is none.
QString findFileIgnoringCase(const QString& folder, const QString& fileName);

// `path` with every component that does not exist as written replaced by
// an existing entry whose name differs only in case. Components that cannot
// be matched are kept as written, so the result names where the file would
// be created.
QString resolvePathIgnoringCase(const QString& path);

// `folder` joined with `fileName`, the existing spelling of both when one
// differs only in case.
QString pathInFolderIgnoringCase(const QString& folder, const QString& fileName);

} // namespace volda::fs
