#pragma once

#include <QString>

namespace volda::fs {

// Whether `path` itself is the root of a mount: a disk, a network share or a
// bind mount on that name (a symbolic link there is not followed).
bool isMountPoint(const QString& path);

// fileErrorReason of a failure on `path`, said as what it is where the
// number alone cannot tell: EBUSY on a name that is a mount point (a rename
// or removal of it) is that, not a file in use.
QString fileErrorReason(int errorNumber, const QString& path);

} // namespace volda::fs
