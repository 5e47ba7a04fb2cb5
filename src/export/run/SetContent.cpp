#include "export/run/SetContent.h"

#include <cstdint>
#include <ctime>
#include <deque>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>

#include "platform/fs/NativeName.h"

namespace volda::exportrun {

namespace {

// A file as the filesystem tells it: the very file, unchanged, while this holds.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t modified = 0, modifiedNs = 0, changed = 0, changedNs = 0;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec,
            st.st_ctim.tv_nsec};
}

// The clock the filesystem stamps changes with.
timespec coarseNow()
{
    timespec t {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return t;
}

bool earlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

const timespec& latestTime(const struct stat& st)
{
    return earlier(st.st_mtim, st.st_ctim) ? st.st_ctim : st.st_mtim;
}

// Whether no later change can keep the file's times: they are earlier than
// the clock's tick `tick`, read before the file's times were (a change
// within the same tick may leave them as they were).
bool settled(const struct stat& st, const timespec& tick)
{
    return earlier(latestTime(st), tick);
}

// The contents this process read, by the identity of the file read. A run's
// sets are a few dozen files: the oldest goes past that.
class KnownContents {
public:
    std::optional<QByteArray> find(const Identity& id)
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& [known, hash] : m_entries)
            if (known == id)
                return hash;
        return std::nullopt;
    }
    void remember(const Identity& id, const QByteArray& hash)
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [&](const auto& e) { return e.first == id; });
        m_entries.emplace_back(id, hash);
        if (m_entries.size() > kMost)
            m_entries.pop_front();
    }

private:
    static constexpr std::size_t kMost = 256;
    std::mutex m_mutex;
    std::deque<std::pair<Identity, QByteArray>> m_entries;
};

KnownContents& known()
{
    static KnownContents contents;
    return contents;
}

// The regular file at `path`, open for reading; not open when none is there.
struct OpenFile {
    int fd = -1;
    struct stat st {};

    explicit OpenFile(const QString& path)
    {
        // O_NOFOLLOW | O_NONBLOCK: a link or a FIFO put there since is not read.
        fd = ::open(fs::nativeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd);
            fd = -1;
        }
    }
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    bool isOpen() const { return fd >= 0; }
};

struct Content {
    qint64 size = 0;
    QByteArray hash;
};

// The file's bytes hashed (`tick` read before it was opened), remembered
// when the file was settled and the same after the read as before; nullopt
// when it cannot be read or `stop` is set.
std::optional<Content> readWhole(const OpenFile& f, const timespec& tick, const std::atomic<bool>* stop)
{
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed))
            return std::nullopt;
        const ssize_t got = ::read(f.fd, buffer.data(), std::size_t(buffer.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), got));
        total += got;
    }
    Content c{total, hash.result().toHex()};
    struct stat after {};
    if (total == f.st.st_size && settled(f.st, tick) && ::fstat(f.fd, &after) == 0
        && identityOf(after) == identityOf(f.st))
        known().remember(identityOf(f.st), c.hash);
    return c;
}

const FileContent* named(const std::vector<FileContent>& set, const QString& name)
{
    for (const FileContent& c : set)
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace

QByteArray FileContent::text() const
{
    return QByteArray::number(size) + '\t' + hash + '\t' + fs::nativeName(name);
}

std::optional<FileContent> FileContent::parse(const QByteArray& text)
{
    const qsizetype a = text.indexOf('\t');
    const qsizetype b = a < 0 ? -1 : text.indexOf('\t', a + 1);
    if (b < 0)
        return std::nullopt;
    bool ok = false;
    FileContent c;
    c.size = text.left(a).toLongLong(&ok);
    c.hash = text.mid(a + 1, b - a - 1);
    c.name = fs::fromNativeName(text.mid(b + 1));
    if (!ok || c.size < 0 || c.hash.size() != 64 || c.name.isEmpty())
        return std::nullopt;
    return c;
}

std::optional<FileContent> contentOf(const QString& path, const QString& name)
{
    const timespec tick = coarseNow();
    const OpenFile f(path);
    if (!f.isOpen())
        return std::nullopt;
    if (std::optional<QByteArray> hash = known().find(identityOf(f.st)))
        return FileContent{name, qint64(f.st.st_size), *hash};
    const std::optional<Content> c = readWhole(f, tick, nullptr);
    if (!c)
        return std::nullopt;
    return FileContent{name, c->size, c->hash};
}

bool holdsContent(const QString& path, const FileContent& c)
{
    const timespec tick = coarseNow();
    const OpenFile f(path);
    if (!f.isOpen() || f.st.st_size != c.size)
        return false;
    if (std::optional<QByteArray> hash = known().find(identityOf(f.st)))
        return *hash == c.hash;
    const std::optional<Content> read = readWhole(f, tick, nullptr);
    return read && read->size == c.size && read->hash == c.hash;
}

void readAhead(const QString& path, const std::atomic<bool>& stop)
{
    // A file still changing is tried a few times; one stamped further ahead
    // than a moment (another machine's clock) is left for contentOf().
    constexpr std::int64_t kNearNs = 100'000'000;
    for (int tries = 0; tries < 3 && !stop.load(std::memory_order_relaxed); ++tries) {
        const timespec tick = coarseNow();
        const OpenFile f(path);
        if (!f.isOpen() || known().find(identityOf(f.st)))
            return;
        if (settled(f.st, tick)) {
            readWhole(f, tick, &stop);
            return;
        }
        const timespec& latest = latestTime(f.st);
        const std::int64_t ahead =
            (std::int64_t(latest.tv_sec) - tick.tv_sec) * 1'000'000'000 + (latest.tv_nsec - tick.tv_nsec);
        if (ahead > kNearNs)
            return;
        while (!earlier(latest, coarseNow()) && !stop.load(std::memory_order_relaxed)) {
            const timespec pause{0, 1'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
}

bool isKnown(const QString& path)
{
    const OpenFile f(path);
    return f.isOpen() && known().find(identityOf(f.st)).has_value();
}

SetsHeld setsHeld(const QString& folder, const std::vector<FileContent>& fresh,
                  const std::vector<FileContent>& previous)
{
    const auto at = [&](const QString& name) {
        return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    };
    bool isNew = true, isPrevious = true, anyFile = false;
    // Each name once: a name of both sets holds one file.
    QStringList names;
    for (const FileContent& c : fresh)
        names << c.name;
    for (const FileContent& c : previous)
        if (!names.contains(c.name))
            names << c.name;
    for (const QString& name : names) {
        const QString path = at(name);
        struct stat st {};
        const bool there = ::lstat(fs::nativeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
        anyFile = anyFile || there;
        const FileContent* n = named(fresh, name);
        const FileContent* p = named(previous, name);
        const bool matchesNew = there && n && holdsContent(path, *n);
        const bool matchesPrevious =
            there && p && (n && p->size == n->size && p->hash == n->hash ? matchesNew : holdsContent(path, *p));
        isNew = isNew && (n ? matchesNew : !there);
        isPrevious = isPrevious && (p ? matchesPrevious : !there);
    }
    if (isNew && isPrevious)
        return anyFile ? SetsHeld::Both : SetsHeld::NoSetFile;
    if (isNew)
        return SetsHeld::New;
    if (isPrevious)
        return SetsHeld::Previous;
    return anyFile ? SetsHeld::Mixed : SetsHeld::NoSetFile;
}

} // namespace volda::exportrun
