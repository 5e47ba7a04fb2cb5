#pragma once

#include <QString>

namespace volda::fs {

// The immutable or append-only attribute (chattr +i, +a) of a file or
// folder (a symbolic link there is not followed): such a name can be
// neither renamed nor removed, nor, in such a folder, any name inside it,
// not even by root.
bool isChangeProtected(const QString& path);

} // namespace volda::fs
