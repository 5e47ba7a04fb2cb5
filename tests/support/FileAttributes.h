#pragma once

#include <QString>

namespace volda::test {

// Sets or clears the immutable attribute (chattr +i / -i) of a file or
// folder; false where the filesystem or the user cannot.
bool setImmutable(const QString& path, bool on);
// The same for the append-only attribute (chattr +a / -a).
bool setAppendOnly(const QString& path, bool on);

} // namespace volda::test
