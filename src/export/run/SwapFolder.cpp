#include "export/run/SwapFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "export/run/RunLock.h"
#include "export/run/StagingCommon.h"
#include "platform/fs/AtomicFileWriter.h"
#include "platform/fs/MountPoint.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/Protection.h"
#include "platform/fs/RegularFile.h"

namespace volda::exportrun {

using namespace staging;

namespace {

const QString kProbeSuffix = QStringLiteral(".troca");
const QByteArray kManifestHead = "VOLDA-CONJUNTO";

// The two folders trade places in one step, or nothing changes.
int exchange(const QString& a, const QString& b)
{
    return ::renameat2(AT_FDCWD, native(a).constData(), AT_FDCWD, native(b).constData(), RENAME_EXCHANGE) == 0
               ? 0
               : errno;
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::lstat(native(a).constData(), &sa) == 0 && ::lstat(native(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Two regular files of the same bytes.
bool sameBytes(const QString& a, const QString& b)
{
    // Sizes first: a file of another size is never read.
    if (fs::sizeAt(a) != fs::sizeAt(b))
        return false;
    const std::optional<FileContent> c = contentOf(a, QString());
    return c && holdsContent(b, *c);
}

// The hidden sibling folders of `folder` that runs stage in.
QStringList stagingFoldersOf(const QString& folder)
{
    const QFileInfo info(folder);
    const QString prefix = u'.' + info.fileName() + kStagedMark;
    QStringList found;
    const QString parent = info.absolutePath();
    for (const QString& entry : namesIn(parent))
        if (entry.startsWith(prefix) && !entry.endsWith(kProbeSuffix) && isDirectory(in(parent, entry)))
            found << in(parent, entry);
    return found;
}

// Carries into the staged folder what the court folder holds besides the
// sets: files as hard links, and with `folders` its sub-folders by rename.
// What the staged folder already holds is made to match the court folder
// as it is now: a file the user replaced since (an editor saves a new file
// over the old name) is carried again, one the user removed goes (a
// sub-folder was moved, not copied: it stays). Throws the error of the
// first entry that cannot be carried.
void carryInto(const QString& staging, const QString& court, const Manifest& m, bool folders, int& count)
{
    const QStringList courtNames = namesIn(court);
    for (const QString& entry : namesIn(staging)) {
        const QString there = in(staging, entry);
        if (entry == Manifest::fileName() || isRunOwn(entry) || m.names(entry) || isDirectory(there)
            || containsName(courtNames, entry))
            continue;
        step(count);
        ::unlink(native(there).constData());
    }
    for (const QString& entry : courtNames) {
        if (isRunOwn(entry) || m.names(entry))
            continue;
        const QString from = in(court, entry);
        const QString to = in(staging, entry);
        const bool folder = isDirectory(from);
        if (folder && !folders)
            continue;
        if (exists(to)) {
            if (folder || isDirectory(to) || sameFile(from, to))
                continue;
            // The user's newer file over the older link, in one rename.
            const QString newer = in(staging, u'.' + entry + kStagedMark + m.id + QStringLiteral(".novo"));
            step(count);
            ::unlink(native(newer).constData());
            if (::link(native(from).constData(), native(newer).constData()) != 0
                || ::rename(native(newer).constData(), native(to).constData()) != 0)
                throw cannotSwitch(court, QStringLiteral("%1 não pôde ser levado para a nova pasta (%2)")
                                              .arg(shown(entry), fs::fileErrorReason(errno)));
            continue;
        }
        step(count);
        const int rc = folder ? ::rename(native(from).constData(), native(to).constData())
                              : ::link(native(from).constData(), native(to).constData());
        if (rc != 0)
            throw cannotSwitch(court, QStringLiteral("%1 não pôde ser levado para a nova pasta (%2)")
                                          .arg(shown(entry), fs::fileErrorReason(errno, from)));
    }
}

// What giveBack() did with the user's entries.
struct GivenBack {
    QStringList left;    // those that could not go back
    QStringList notes;   // those that went back under another name, said
};

// A folder of the run's beside the court folder (a staged folder that will
// not be switched, or the old folder after a swap) goes: the run's files
// and those of the sets (as the manifest identifies them) are removed,
// whatever of the user's it holds goes back to the court folder: under
// its own name, or, where the court folder holds that name again (the
// case not told apart), under the next free one, said in the notes. A
// file whose name the court folder holds again as a file, and no set's
// name, is dropped only when it is that file's link or a copy of its
// bytes; another file of the user's there goes back under a free name. Without a manifest
// its files are the run's, its sub-folders never are. The user's entries
// that cannot go back stay there, with the manifest that tells them
// apart, for the next run. Never throws.
GivenBack giveBack(const QString& staging, const QString& court, const Manifest& m) noexcept
{
    GivenBack r;
    if (!isDirectory(staging))
        return r;
    for (const QString& entry : namesIn(staging)) {
        const QString path = in(staging, entry);
        const bool folder = isDirectory(path);
        // A folder at the manifest's name is none of the run's: empty it
        // goes, else it goes back as any folder of the user's.
        if (entry == Manifest::fileName() && (!folder || ::rmdir(native(path).constData()) == 0))
            continue;
        const bool runs = (isRunOwn(entry) && !(folder && entry == Manifest::fileName()))
                          || (m.present ? !folder && m.names(entry) && m.isSetFile(path) : !folder);
        const QString there = in(court, entry);
        // The court folder's file of that name is this one (the link the
        // switch carried) or the same bytes (a copy of it): nothing is lost.
        const bool copy = !folder && !m.names(entry) && exists(there) && !isDirectory(there)
                          && (sameFile(path, there) || sameBytes(path, there));
        if (runs || copy) {
            if (folder)
                ::rmdir(native(path).constData());
            else
                ::unlink(native(path).constData());
            continue;
        }
        const QString name = isDirectory(court) ? moveUnderFreeName(path, court, entry, folder) : QString();
        if (name.isEmpty())
            r.left << entry;
        else if (name != entry)
            r.notes << QStringLiteral("%1 %2 voltou para a pasta %3 com o nome %4, pois o nome %2 já está em uso "
                                      "nela.")
                           .arg(folder ? QStringLiteral("A pasta") : QStringLiteral("O arquivo"), shown(entry),
                                shown(court), shown(name));
    }
    if (r.left.isEmpty()) {
        ::unlink(native(in(staging, Manifest::fileName())).constData());
        ::rmdir(native(staging).constData());
    } else if (m.present && !Manifest::read(staging).isOf(m.id)) {
        // The old folder holds no manifest of its own: without one, a later
        // tidy would take the user's files there for the run's.
        try {
            fs::AtomicFileWriter::writeWhole(in(staging, Manifest::fileName()), m.text());
        } catch (...) {
        }
    }
    return r;
}

// The court folder's extended attributes (ACLs among them) on the staged
// folder; false when one cannot be set.
bool copyAttributes(const QString& from, const QString& to)
{
    const QByteArray src = native(from), dst = native(to);
    const ssize_t size = ::llistxattr(src.constData(), nullptr, 0);
    if (size <= 0)
        return size == 0 || errno == ENOTSUP;
    QByteArray names(size, '\0');
    const ssize_t got = ::llistxattr(src.constData(), names.data(), size_t(names.size()));
    if (got < 0)
        return false;
    for (const QByteArray& name : names.left(got).split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t len = ::lgetxattr(src.constData(), name.constData(), nullptr, 0);
        if (len < 0)
            return false;
        QByteArray value(len, '\0');
        if (::lgetxattr(src.constData(), name.constData(), value.data(), size_t(value.size())) != len
            || ::lsetxattr(dst.constData(), name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}

// Stale lock files in the folders beside `court` (the folder a user renamed
// while its run was stopped keeps that run's lock).
void dropStaleLocksBeside(const QString& court)
{
    const QString parent = parentOf(court);
    for (const QString& entry : namesIn(parent))
        if (isDirectory(in(parent, entry)) && exists(in(in(parent, entry), RunLock::lockFileName())))
            RunLock::removeStale(in(parent, entry));
}

} // namespace

const QString& Manifest::fileName()
{
    static const QString name = QStringLiteral(".volda-publica-pronta");
    return name;
}

Manifest Manifest::read(const QString& folder)
{
    // A FIFO there would hold the run.
    const fs::RegularFileRead read = fs::readRegularFile(in(folder, fileName()));
    if (read.outcome != fs::RegularFileRead::Outcome::Read)
        return {};
    return parse(read.bytes);
}

Manifest Manifest::parse(const QByteArray& text)
{
    Manifest m;
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || !lines.first().startsWith(kManifestHead + '\t'))
        return m;
    m.present = true;
    m.id = QString::fromUtf8(lines.first().mid(kManifestHead.size() + 1)).trimmed();
    for (const QByteArray& line : lines) {
        if (line.startsWith("A\t"))
            m.set << fs::fromNativeName(line.mid(2));
        else if (line.startsWith("S\t"))
            m.replaced << fs::fromNativeName(line.mid(2));
        else if (line.startsWith("I\t"))
            m.files.push_back(FileId::parse(QString::fromLatin1(line.mid(2))));
        else if (line == "V\t2")
            m.identified = true;
        else if (line == "M\t1")
            m.mountPoint = true;
        else if (line.startsWith("N\t") || line.startsWith("P\t"))
            if (const std::optional<FileContent> c = FileContent::parse(line.mid(2)))
                (line.startsWith('N') ? m.fresh : m.previous).push_back(*c);
    }
    return m;
}

QByteArray Manifest::text() const
{
    QByteArray text = kManifestHead + '\t' + id.toUtf8() + '\n';
    for (const QString& n : set)
        text += "A\t" + native(n) + '\n';
    for (const QString& n : replaced)
        text += "S\t" + native(n) + '\n';
    // Read by an older program too, which knows only the lines above.
    if (identified)
        text += "V\t2\n";
    for (const FileId& f : files)
        text += "I\t" + f.text().toLatin1() + '\n';
    if (mountPoint)
        text += "M\t1\n";
    for (const FileContent& c : fresh)
        text += "N\t" + c.text() + '\n';
    for (const FileContent& c : previous)
        text += "P\t" + c.text() + '\n';
    return text;
}

bool Manifest::names(const QString& name) const
{
    return containsName(set, name) || containsName(replaced, name);
}

namespace {

// A court entry under a name of either set: that name, or another case of
// it where the filesystem makes the two one entry. A twin under another case
// that the folder tells apart is another file (a user's note), unless the
// run names it as leaving.
bool ofTheSets(const Manifest& m, const QString& court, const QString& entry)
{
    for (const QStringList* names : {&m.set, &m.replaced})
        for (const QString& name : *names)
            if (name == entry
                || (name.compare(entry, Qt::CaseInsensitive) == 0 && sameFile(in(court, entry), in(court, name))))
                return true;
    return false;
}

} // namespace

void Manifest::readContent(const QString& staged, const QString& court)
{
    fresh.clear();
    previous.clear();
    for (const QString& name : set)
        if (const std::optional<FileContent> c = contentOf(in(staged, name), name))
            fresh.push_back(*c);
    for (const QString& entry : namesIn(court))
        if (ofTheSets(*this, court, entry) && !isRunOwn(entry))
            if (const std::optional<FileContent> c = contentOf(in(court, entry), entry))
                previous.push_back(*c);
}

bool Manifest::isSetFile(const QString& path) const
{
    // By its bytes: a copy of a set's file (a restored or synced tree) is
    // still the set's.
    if (hasContent()) {
        const QString name = QFileInfo(path).fileName();
        for (const std::vector<FileContent>* set : {&fresh, &previous})
            for (const FileContent& c : *set)
                if (c.name.compare(name, Qt::CaseInsensitive) == 0 && holdsContent(path, c))
                    return true;
        return false;
    }
    if (!identified)
        return true;
    const FileId id = fileIdOf(path);
    return id.valid() && std::find(files.begin(), files.end(), id) != files.end();
}

SwapFolder::SwapFolder(QString court, QString staging, QString id)
    : StagedFolder(std::move(court), std::move(id)), m_staging(std::move(staging))
{
}

QString SwapFolder::makeStaging(const QString& court, const QString& id)
{
    // The swap needs a sibling on the same filesystem (not a mount point,
    // a bind mount included) and a filesystem that exchanges; tried on two
    // empty folders of ours.
    const QFileInfo info(court);
    struct stat self {}, parent {};
    if (::stat(native(court).constData(), &self) != 0 || ::stat(native(info.absolutePath()).constData(), &parent) != 0
        || self.st_dev != parent.st_dev || fs::isMountPoint(court))
        return {};
    const QString staging = hiddenName(info.absolutePath(), info.fileName(), id, "");
    const QString probe = staging + kProbeSuffix;
    if (::mkdir(native(staging).constData(), 0700) != 0)
        return {};
    const bool exchanges = ::mkdir(native(probe).constData(), 0700) == 0 && exchange(staging, probe) == 0
                           && exchange(staging, probe) == 0;
    ::rmdir(native(probe).constData());
    struct stat made {};
    const bool owned = ::stat(native(staging).constData(), &made) == 0
                       && ((made.st_uid == self.st_uid && made.st_gid == self.st_gid)
                           || ::chown(native(staging).constData(), self.st_uid, self.st_gid) == 0);
    if (!exchanges || !owned || !copyAttributes(court, staging)
        || ::chmod(native(staging).constData(), self.st_mode & 07777) != 0) {
        ::rmdir(native(staging).constData());
        return {};
    }
    return staging;
}

QString SwapFolder::stagedPath(const QString& finalPath) const
{
    return in(m_staging, QFileInfo(finalPath).fileName());
}

bool SwapFolder::prepare(const std::vector<StagedFile>& files, const std::vector<QString>& replaced)
{
    QStringList setNames;
    for (const StagedFile& f : files)
        setNames << QFileInfo(f.finalPath).fileName();
    // A sub-folder that cannot be moved into the new folder (a mount point,
    // one held by its attributes) keeps the switch in place.
    for (const QString& entry : namesIn(m_court)) {
        const QString path = in(m_court, entry);
        if (isRunOwn(entry) || !isDirectory(path))
            continue;
        if (fs::isMountPoint(path) || fs::isChangeProtected(path))
            return false;
    }
    // What a writer left beside its file is not part of the set.
    const auto dropAllButSet = [&] {
        for (const QString& entry : namesIn(m_staging))
            if (!setNames.contains(entry) && !isDirectory(in(m_staging, entry)))
                ::unlink(native(in(m_staging, entry)).constData());
    };
    dropAllButSet();
    // The manifest first: from here on the staged folder may hold what is
    // not the run's, and it tells them apart.
    Manifest m;
    m.present = true;
    m.id = m_id;
    m.set = setNames;
    m.replaced = QStringList(replaced.begin(), replaced.end());
    m.identified = true;
    for (const QString& name : setNames)
        m.files.push_back(fileIdOf(in(m_staging, name)));
    for (const QString& entry : namesIn(m_court))
        if (ofTheSets(m, m_court, entry) && !isRunOwn(entry))
            m.files.push_back(fileIdOf(in(m_court, entry)));
    std::erase_if(m.files, [](const FileId& id) { return !id.valid(); });
    m.readContent(m_staging, m_court);
    writePublishing(in(m_staging, Manifest::fileName()), m.text(), m_court);
    m_recorded = m;
    int count = 50;
    try {
        carryInto(m_staging, m_court, m, false, count);
    } catch (const RunFileError&) {
        // A filesystem without links: the switch goes by renames.
        dropAllButSet();
        return false;
    }
    if (const int e = syncFolder(m_staging); e != 0)
        throw cannotSwitch(m_court, fs::fileErrorReason(e));
    // The staged folder's own name too, before the marking commits: after a
    // power cut the record never names a staged folder the disk lost.
    if (const int e = syncFolder(parentOf(m_court)); e != 0)
        throw cannotSwitch(m_court, fs::fileErrorReason(e));
    m_courtId = idOf(m_court);
    m_stagedId = idOf(m_staging);
    m_prepared = true;
    return true;
}

void SwapFolder::commit()
{
    int count = 100;   // the commit's steps follow the preparation's
    const Manifest m = Manifest::read(m_staging);
    // The folder's sub-folders, and files put there since the preparation,
    // go into the new folder just before the swap.
    carryInto(m_staging, m_court, m, true, count);
    step(count);
    if (const int e = exchange(m_staging, m_court); e != 0)
        throw cannotSwitch(m_court, fs::fileErrorReason(e, m_court));
    m_switched = true;
    syncFolder(parentOf(m_court));
}

void SwapFolder::undo() noexcept
{
    if (m_switched && exchange(m_staging, m_court) == 0)
        m_switched = false;
    syncFolder(parentOf(m_court));
}

void SwapFolder::dropOld(QStringList& notes) noexcept
{
    if (!m_switched)
        return;
    const GivenBack given = giveBack(m_staging, m_court, setOf(m_court));
    notes << given.notes;
    if (!given.left.isEmpty())
        notes << waitingText(m_staging, given.left);
}

void SwapFolder::finish() noexcept
{
    if (!m_prepared)
        return;
    ::unlink(native(in(m_court, Manifest::fileName())).constData());
    syncFolder(m_court);
    m_prepared = false;
}

void SwapFolder::discard() noexcept
{
    // A swap that could not be put back holds the old set there.
    if (!m_switched)
        giveBack(m_staging, m_court, Manifest::read(m_staging));
}

QString SwapFolder::recordLine() const
{
    return staging::recordLine({QStringLiteral("troca"), m_court, m_staging, m_courtId.text(), m_stagedId.text(),
                                QString::fromUtf8(m_recorded.text())});
}

SwapFolder::Look SwapFolder::look() const
{
    Look l;
    const std::vector<FileContent>& fresh = m_recorded.fresh;
    const std::vector<FileContent>& previous = m_recorded.previous;
    if (isDirectory(m_court))
        l.court = setsHeld(m_court, fresh, previous);
    if (isDirectory(m_staging))
        l.staged = setsHeld(m_staging, fresh, previous);
    if (l.court) {
        l.at = m_court;
        l.there = l.court;
        // Holding no set, a place on another device than the run saw (a
        // share not mounted) is no evidence of anything.
        l.otherFilesystem = m_courtId.valid() && idOf(m_court).dev != m_courtId.dev
                            && !provesASet(*l.court, fresh, previous);
        // A folder made anew at the place, the switched one renamed beside:
        // the run's set is where that one went.
        if (*l.court == SetsHeld::NoSetFile && !fresh.empty()) {
            const QString beside = besideHolding(m_court, fresh, previous, m_staging);
            if (!beside.isEmpty() && holdsNew(setsHeld(beside, fresh, previous))) {
                l.at = beside;
                l.there = setsHeld(beside, fresh, previous);
                l.otherFilesystem = false;
            }
        }
    } else {
        l.at = besideHolding(m_court, fresh, previous, m_staging);
        if (!l.at.isEmpty())
            l.there = setsHeld(l.at, fresh, previous);
    }
    return l;
}

FolderSeen SwapFolder::observe() const
{
    FolderSeen f;
    f.court = m_court;
    if (!m_recorded.hasContent()) {
        // An older record: its identities and manifest, as they were read then.
        f.unseen = !unseen().isEmpty();
        f.published = switchedNow();
        try {
            checkWhole();
            f.switchable = !f.published;
        } catch (const RunFileError&) {
        }
        f.previousBack = !f.published || isDirectory(m_staging);
        return f;
    }
    const Look l = look();
    f.unseen = l.at.isEmpty() || l.otherFilesystem;
    f.published = l.there && holdsNew(*l.there);
    const bool stagedWhole = l.staged && holdsNew(*l.staged) && Manifest::read(m_staging).isOf(m_id);
    // Before the exchange (the run's set whole at the staged name) the court
    // folder may hold anything: a user's file under a set's name is kept
    // beside by the switch.
    f.switchable = !f.published && stagedWhole && l.there.has_value();
    f.previousBack = (l.there && holdsPrevious(*l.there) && !f.published)
                     || (l.staged && holdsPrevious(*l.staged) && !stagedWhole);
    if (l.there && holdsPrevious(*l.there) && f.published)
        f.previousBack = true;   // both sets are the same bytes
    // A set file edited since the exchange (or with no staged set left to
    // tell it by): neither set is there.
    f.edited = l.there && *l.there == SetsHeld::Mixed && !stagedWhole;
    return f;
}

bool SwapFolder::switchedNow(QString* setAt) const
{
    if (m_recorded.hasContent()) {
        // By content: the run's set where the court folder is, or the
        // previous set at the staged name.
        const Look l = look();
        const bool published = l.there && holdsNew(*l.there);
        if (setAt)
            *setAt = published ? l.at : QString();
        return published || (l.staged && holdsPrevious(*l.staged) && !holdsNew(*l.staged));
    }
    if (!m_stagedId.valid()) {
        if (setAt)
            *setAt = m_court;
        return Manifest::read(m_court).isOf(m_id);
    }
    // The staged folder anywhere but at its staged name, or the old folder
    // at that name: the exchange was made.
    const QString at = locate(m_court, m_stagedId, m_staging);
    if (setAt)
        *setAt = at;
    return !at.isEmpty() || idOf(m_staging) == m_courtId;
}

QString SwapFolder::renamedBeside(bool previousOnly) const
{
    if (m_recorded.hasContent()) {
        const QString at = besideHolding(m_court, m_recorded.fresh, m_recorded.previous, m_staging);
        if (at.isEmpty() || !previousOnly)
            return at;
        return holdsPrevious(setsHeld(at, m_recorded.fresh, m_recorded.previous)) ? at : QString();
    }
    return locate(m_court, m_courtId, m_staging);
}

Manifest SwapFolder::setOf(const QString& folder) const
{
    if (m_recorded.isOf(m_id))
        return m_recorded;
    const Manifest there = Manifest::read(folder);
    return there.isOf(m_id) ? there : Manifest::read(m_staging);
}

QString SwapFolder::unseen() const
{
    if (m_recorded.hasContent()) {
        const Look l = look();
        return l.at.isEmpty() || l.otherFilesystem ? unseenCause(m_court) : QString();
    }
    if (isDirectory(m_court))
        return {};
    if (m_courtId.valid()) {
        // Renamed (before or after the exchange) is seen beside its place.
        if (!locate(m_court, m_courtId, m_staging).isEmpty() || !locate(m_court, m_stagedId, m_staging).isEmpty())
            return {};
    } else if (isDirectory(m_staging)) {
        return {};   // an older record: the staged folder makes the court folder again
    }
    return unseenCause(m_court);
}

void SwapFolder::checkWhole() const
{
    if (switchedNow())
        return;
    // A staged folder not yet switched must still hold every file of its
    // set: one that lost a file since (a cleaner, an antivirus) is undone,
    // never published short.
    const Manifest staged = Manifest::read(m_staging);
    if (m_recorded.hasContent()) {
        if (!isDirectory(m_staging) || !staged.isOf(m_id))
            throw cannotSwitch(m_court, lostCause());
        for (const FileContent& c : m_recorded.fresh)
            if (!holdsContent(in(m_staging, c.name), c))
                throw cannotSwitch(m_court, QStringLiteral("o arquivo %1 preparado para a troca não existe mais ou "
                                                           "foi alterado")
                                                .arg(shown(c.name)));
        return;
    }
    if (!isDirectory(m_staging) || (m_stagedId.valid() && idOf(m_staging) != m_stagedId)
        || !(m_recorded.isOf(m_id) || staged.isOf(m_id)))
        throw cannotSwitch(m_court, lostCause());
    for (const QString& name : setOf(m_staging).set)
        if (!exists(in(m_staging, name)) || isDirectory(in(m_staging, name)))
            throw cannotSwitch(m_court,
                               QStringLiteral("o arquivo %1 preparado para a troca não existe mais").arg(shown(name)));
}

void SwapFolder::swapRecorded(int& count, RunFileError (*fail)(const QString& court, const QString& cause))
{
    step(count);
    // A later run's swap: the folder may have been protected since.
    if (fs::isChangeProtected(m_court))
        throw fail(m_court, heldCause());
    if (const int e = exchange(m_staging, m_court); e != 0)
        throw fail(m_court, fs::fileErrorReason(e, m_court));
}

bool SwapFolder::complete(int& count, QStringList& notes)
{
    if (switchedNow())
        return false;   // checkWhole() found the court folder switched
    const Manifest set = setOf(m_staging);
    if (!isDirectory(m_court)) {
        // The folder renamed while the run was stopped keeps the previous
        // files; the court folder is made again with the run's.
        const QString renamed = renamedBeside(true);
        step(count);
        if (!isDirectory(parentOf(m_court))
            || ::rename(native(m_staging).constData(), native(m_court).constData()) != 0)
            throw cannotSwitch(m_court, fs::fileErrorReason(isDirectory(parentOf(m_court)) ? errno : ENOENT));
        if (renamed.isEmpty())
            notes << QStringLiteral("A pasta %1 não existia mais (foi renomeada ou removida): ela foi criada de "
                                    "novo com os arquivos desta geração.")
                         .arg(shown(m_court));
        else
            notes << QStringLiteral("A pasta %1 foi renomeada para %2, que mantém os arquivos anteriores: %1 foi "
                                    "criada de novo com os arquivos desta geração.")
                         .arg(shown(m_court), shown(renamed));
        dropStaleLocksBeside(m_court);
    } else {
        // A folder the user made anew at the name (it holds no file of the
        // sets), the prepared one renamed beside.
        QString renamed;
        if (m_recorded.hasContent()) {
            if (!m_recorded.previous.empty()
                && setsHeld(m_court, m_recorded.fresh, m_recorded.previous) == SetsHeld::NoSetFile)
                renamed = renamedBeside(true);
        } else if (m_courtId.valid() && idOf(m_court) != m_courtId) {
            renamed = locate(m_court, m_courtId, m_staging);
        }
        carryInto(m_staging, m_court, set, true, count);
        swapRecorded(count, cannotSwitch);
        if (!renamed.isEmpty()) {
            notes << QStringLiteral("A pasta %1 foi renomeada para %2, que mantém os arquivos anteriores: a nova "
                                    "pasta %1 recebeu os arquivos desta geração.")
                         .arg(shown(m_court), shown(renamed));
            dropStaleLocksBeside(m_court);
        }
    }
    syncFolder(parentOf(m_court));
    return true;
}

bool SwapFolder::settle(QStringList& notes)
{
    QString setAt;
    switchedNow(&setAt);
    if (setAt.isEmpty())
        setAt = m_court;
    // The old folder is at the staged name, whatever became of the manifests.
    const GivenBack given = giveBack(m_staging, setAt, setOf(setAt));
    notes << given.notes;
    if (!given.left.isEmpty()) {
        notes << waitingText(m_staging, given.left);
        return false;
    }
    if (setAt != m_court) {
        notes << QStringLiteral("A pasta %1 foi renomeada para %2 depois de receber os arquivos desta geração: "
                                "%2 os mantém.")
                     .arg(shown(m_court), shown(setAt));
        dropStaleLocksBeside(m_court);
    }
    if (Manifest::read(setAt).isOf(m_id)) {
        ::unlink(native(in(setAt, Manifest::fileName())).constData());
        syncFolder(setAt);
    }
    return true;
}

bool SwapFolder::undoRecorded(int& count, QStringList& notes)
{
    bool back = true;
    QString setAt;
    // Both sets the same bytes: the court folder holds the previous one too.
    const bool alreadyBack = m_recorded.hasContent() && isDirectory(m_court)
                             && holdsPrevious(setsHeld(m_court, m_recorded.fresh, m_recorded.previous));
    if (!alreadyBack && switchedNow(&setAt)) {
        const Manifest set = setOf(setAt.isEmpty() ? m_court : setAt);
        const bool previousKept =
            m_recorded.hasContent()
                ? isDirectory(m_staging) && holdsPrevious(setsHeld(m_staging, m_recorded.fresh, m_recorded.previous))
                : isDirectory(m_staging);
        if (!previousKept) {
            // The previous set went with the old folder: the run's set stays,
            // and its records, no longer marked, go again.
            ::unlink(native(in(setAt.isEmpty() ? m_court : setAt, Manifest::fileName())).constData());
            notes << QStringLiteral("A pasta %1 mantém os arquivos desta geração, pois os anteriores não existem "
                                    "mais.")
                         .arg(shown(setAt.isEmpty() ? m_court : setAt));
            back = false;
        } else if (setAt == m_court || setAt.isEmpty()) {
            // Undoing is a switch too: the old folder takes the user's files
            // as the court folder holds them now.
            try {
                carryInto(m_staging, m_court, set, true, count);
            } catch (const RunFileError& e) {
                throw cannotUndo(m_court, e.message());
            }
            swapRecorded(count, cannotUndo);
            syncFolder(parentOf(m_court));
        } else {
            // Renamed after the exchange: the old folder comes back under the
            // court folder's name; the renamed one keeps the run's set.
            step(count);
            if (exists(m_court) || ::rename(native(m_staging).constData(), native(m_court).constData()) != 0)
                throw cannotUndo(m_court, fs::fileErrorReason(exists(m_court) ? EEXIST : errno));
            ::unlink(native(in(setAt, Manifest::fileName())).constData());
            notes << QStringLiteral("A pasta %1 voltou com os arquivos anteriores; %2, o nome que ela recebeu "
                                    "depois da publicação, mantém os arquivos desta geração.")
                         .arg(shown(m_court), shown(setAt));
            syncFolder(parentOf(m_court));
            return true;
        }
    }
    step(count);
    // The court folder where it is now (renamed while the run was stopped).
    QString court = m_court;
    if (!isDirectory(court))
        if (const QString renamed = renamedBeside(true); !renamed.isEmpty())
            court = renamed;
    const GivenBack given = giveBack(m_staging, court, setOf(m_staging));
    notes << given.notes;
    if (!given.left.isEmpty())
        throw RunFileError(QStringLiteral("A pasta %1 tem os arquivos anteriores, mas %2")
                               .arg(shown(court), waitingText(m_staging, given.left)),
                           false);
    syncFolder(parentOf(m_court));
    if (court != m_court) {
        // Said of the folder where it is, never of the name it left.
        notes << QStringLiteral("A pasta %1 foi renomeada para %2, que mantém os arquivos anteriores.")
                     .arg(shown(m_court), shown(court));
        dropStaleLocksBeside(m_court);
        return false;
    }
    // Said to hold the previous files only where it does (not of a folder
    // emptied or made again).
    if (back && m_recorded.hasContent())
        return provesASet(setsHeld(m_court, {}, m_recorded.previous), {}, m_recorded.previous);
    return back;
}

QStringList SwapFolder::tidy(const QString& folder, const std::function<bool(const QString&)>& waits)
{
    QStringList notes;
    const Manifest court = Manifest::read(folder);
    // Staged folders of runs that no record names: a set whose record never
    // committed is dropped, never published; the old folder a finished swap
    // put aside gives back what is not of the sets.
    for (const QString& staging : stagingFoldersOf(folder)) {
        const QString id = runOfName(QFileInfo(staging).fileName());
        if (waits(id))
            continue;
        const GivenBack given = giveBack(staging, folder, court.isOf(id) ? court : Manifest::read(staging));
        notes << given.notes;
        if (!given.left.isEmpty())
            notes << waitingText(staging, given.left);
    }
    // The empty folders a probe of the swap left.
    const QString probes = u'.' + QFileInfo(folder).fileName() + kStagedMark;
    const QString parent = parentOf(folder);
    for (const QString& entry : namesIn(parent))
        if (entry.startsWith(probes) && entry.endsWith(kProbeSuffix) && !waits(runOfName(entry)))
            ::rmdir(native(in(parent, entry)).constData());
    // A finished swap whose record is closed leaves only its manifest.
    if (fs::isDirectoryAt(folder) && court.present && !waits(court.id))
        ::unlink(native(in(folder, Manifest::fileName())).constData());
    return notes;
}

} // namespace volda::exportrun
