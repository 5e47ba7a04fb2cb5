#pragma once

#include <atomic>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace volda::exportrun {

// A file of a set as its bytes are. A copy, a move, a restore or a remount
// keeps it, where an inode, a device or a birth time does not: the
// resolution of a stopped run knows its sets by this alone.
struct FileContent {
    QString name;
    qint64 size = -1;
    QByteArray hash;   // BLAKE2b-256, hex (several times faster than SHA-256 here)

    bool operator==(const FileContent&) const = default;
    // "size\thash\tname" (the name as its bytes: a name that is not UTF-8 round-trips).
    QByteArray text() const;
    static std::optional<FileContent> parse(const QByteArray& text);
};

// The content of the regular file at `path` (a symbolic link is not
// followed), recorded under `name`; nullopt when no regular file is there
// or it cannot be read.
std::optional<FileContent> contentOf(const QString& path, const QString& name);
// Whether the file at `path` holds `c`'s bytes: its size first, then its hash.
bool holdsContent(const QString& path, const FileContent& c);
// Both answer from memory for a file this process read, while it is the
// very file read and unchanged since (its device, inode, size, and
// modification and change times to the nanosecond: any write, truncation,
// chmod, link, rename over it or re-creation changes the change time, a
// copy or a restore the inode): the decision stays by content. A file is
// remembered only when its times were earlier than the clock's tick its
// read began in, so that no later change can keep them.

// Reads the content of the regular file at `path` ahead of contentOf(),
// which then answers from memory; stops between reads once `stop` is set.
// A file changed within the clock's last tick is waited on for that tick:
// until then a further change could keep its times.
void readAhead(const QString& path, const std::atomic<bool>& stop);
// Whether contentOf() would answer for the file at `path` without reading it.
bool isKnown(const QString& path);

// What a folder holds of the two sets a run recorded (its new set and the
// court folder's previous one), by the files under their names.
enum class SetsHeld {
    New,        // every file of the new set, and no file of the previous set that leaves with it
    Previous,   // every file of the previous set, and no file of the new set alone
    Both,       // both at once: the two sets are the same bytes
    NoSetFile,  // no file under any name of the sets
    Mixed,      // anything else: part of a set, or a file edited since
};
SetsHeld setsHeld(const QString& folder, const std::vector<FileContent>& fresh,
                  const std::vector<FileContent>& previous);
inline bool holdsNew(SetsHeld h) { return h == SetsHeld::New || h == SetsHeld::Both; }
inline bool holdsPrevious(SetsHeld h) { return h == SetsHeld::Previous || h == SetsHeld::Both; }

} // namespace volda::exportrun
