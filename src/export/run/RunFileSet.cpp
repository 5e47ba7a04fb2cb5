#include "export/run/RunFileSet.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "export/run/RunErrors.h"
#include "export/run/RunLock.h"
#include "platform/fs/AtomicFileWriter.h"

namespace volda::exportrun {

namespace {

const QString kStagedMark = QStringLiteral(".volda-run-");
const QString kListPrefix = QStringLiteral(".volda-publica-");
const QString kListSuffix = QStringLiteral(".lst");
// The manifest of a staged set: its run, its files and the old set's files
// it drops. In a staged folder it says the set is whole; once the folder is
// switched it stays in the court folder until the run's record is closed.
const QString kReadyName = QStringLiteral(".volda-publica-pronta");
const QString kProbeSuffix = QStringLiteral(".troca");
const QByteArray kManifestHead = "VOLDA-CONJUNTO";

RunFileSet::PublishHook g_publishHook = nullptr;
bool g_exchangeRefused = false;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

void step(int& count)
{
    if (g_publishHook)
        g_publishHook(count);
    ++count;
}

QString newRunId()
{
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("%1-%2-%3")
        .arg(::getpid())
        .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
        .arg(QString::number(QRandomGenerator::global()->generate() ^ ++counter, 36));
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString in(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

// The two folders trade places in one step, or nothing changes.
int exchange(const QString& a, const QString& b)
{
    return ::renameat2(AT_FDCWD, native(a).constData(), AT_FDCWD, native(b).constData(), RENAME_EXCHANGE) == 0
               ? 0
               : errno;
}

bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

bool isDirectory(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isMountRoot(const QString& path)
{
    struct statx stx {};
    if (::statx(AT_FDCWD, native(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &stx) != 0)
        return false;
    return (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// The immutable or append-only attribute (chattr +i, +a): such a file or
// folder can be neither renamed nor replaced, not even by root.
bool isHeld(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool held = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL));
    ::close(fd);
    return held;
}

// Data of a folder's names on disk; 0 or the error.
int syncFolder(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int e = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return e;
}

QString parentOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// A folder stands where a file of the set would go.
RunFileError folderInTheWay(const QString& path)
{
    return RunFileError(QStringLiteral("Não foi possível publicar o arquivo %1: já existe uma pasta com "
                                       "esse nome. Renomeie ou remova a pasta e gere os arquivos de novo.")
                            .arg(shown(path)));
}

RunFileError cannotSwitch(const QString& folder, const QString& cause)
{
    return RunFileError(QStringLiteral("A pasta %1 não pode receber os arquivos: %2.").arg(shown(folder), cause));
}

const QString kHeldCause = QStringLiteral("ela está protegida contra alteração (atributo imutável ou somente "
                                          "acréscimo). Retire a proteção ou escolha outra pasta");

// A file of the switch itself (a list or the manifest) in `folder`.
void writePublishing(const QString& path, const QByteArray& bytes, const QString& folder)
{
    try {
        fs::AtomicFileWriter::writeWhole(path, bytes);
    } catch (const fs::FileWriteError& e) {
        throw cannotSwitch(folder, e.reason());
    }
}

// Every name in a folder, hidden ones included, "." and ".." not.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

bool containsName(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// Names of the frame's own in a court folder: never carried, never a user's.
bool isRunOwn(const QString& name)
{
    return RunFileSet::isRunTemporary(name) || name == RunLock::lockFileName();
}

// The run a hidden name belongs to; empty for none.
QString runOfName(const QString& name)
{
    const qsizetype mark = name.indexOf(kStagedMark);
    if (mark >= 0) {
        const QString rest = name.mid(mark + kStagedMark.size());
        const qsizetype dot = rest.indexOf(u'.');
        return dot < 0 ? rest : rest.left(dot);
    }
    if (name.startsWith(kListPrefix) && name.endsWith(kListSuffix))
        return name.mid(kListPrefix.size(), name.size() - kListPrefix.size() - kListSuffix.size());
    return {};
}

// A name of the old set that a file of the new set takes over: the same
// name, or the same entry under another case on a filesystem that does not
// tell case apart (a Windows share). Any other name leaves with the old set.
bool takenBySet(const QString& folder, const QStringList& setNames, const QString& name)
{
    if (setNames.contains(name))
        return true;
    struct stat old {}, taken {};
    for (const QString& setName : setNames)
        if (setName.compare(name, Qt::CaseInsensitive) == 0
            && ::stat(native(QDir(folder).filePath(name)).constData(), &old) == 0
            && ::stat(native(QDir(folder).filePath(setName)).constData(), &taken) == 0
            && old.st_dev == taken.st_dev && old.st_ino == taken.st_ino)
            return true;
    return false;
}

// The hidden sibling folders of `folder` that runs stage in.
QStringList stagingFoldersOf(const QString& folder)
{
    const QFileInfo info(folder);
    const QString prefix = u'.' + info.fileName() + kStagedMark;
    QStringList found;
    const QDir parent = info.dir();
    for (const QString& entry : parent.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (entry.startsWith(prefix) && !entry.endsWith(kProbeSuffix))
            found << parent.filePath(entry);
    return found;
}

struct Manifest {
    bool present = false;
    QString id;
    QStringList set;        // the set's file names
    QStringList replaced;   // names of the old set that leave with it
};

QByteArray manifestText(const QString& id, const QStringList& set, const std::vector<QString>& replaced)
{
    QByteArray text = kManifestHead + '\t' + id.toUtf8() + '\n';
    for (const QString& n : set)
        text += "A\t" + n.toUtf8() + '\n';
    for (const QString& n : replaced)
        text += "S\t" + n.toUtf8() + '\n';
    return text;
}

Manifest readManifest(const QString& folder)
{
    Manifest m;
    QFile file(in(folder, kReadyName));
    if (!file.open(QIODevice::ReadOnly))
        return m;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || !lines.first().startsWith(kManifestHead + '\t'))
        return m;
    m.present = true;
    m.id = QString::fromUtf8(lines.first().mid(kManifestHead.size() + 1)).trimmed();
    for (const QByteArray& line : lines) {
        if (line.startsWith("A\t"))
            m.set << QString::fromUtf8(line.mid(2));
        else if (line.startsWith("S\t"))
            m.replaced << QString::fromUtf8(line.mid(2));
    }
    return m;
}

bool isOfTheSets(const Manifest& m, const QString& name)
{
    return containsName(m.set, name) || containsName(m.replaced, name);
}

// Carries into the staged folder what the court folder holds besides the
// sets: files as hard links, and with `folders` its sub-folders by rename.
// Throws the error of the first entry that cannot be carried.
void carryInto(const QString& staging, const QString& court, const Manifest& m, bool folders, int& count)
{
    for (const QString& entry : namesIn(court)) {
        if (isRunOwn(entry) || isOfTheSets(m, entry) || exists(in(staging, entry)))
            continue;
        const QString from = in(court, entry);
        const bool folder = isDirectory(from);
        if (folder && !folders)
            continue;
        step(count);
        const int rc = folder ? ::rename(native(from).constData(), native(in(staging, entry)).constData())
                              : ::link(native(from).constData(), native(in(staging, entry)).constData());
        if (rc != 0)
            throw cannotSwitch(court, QStringLiteral("%1 não pôde ser levado para a nova pasta (%2)")
                                          .arg(entry, fs::fileErrorReason(errno)));
    }
}

// A staged folder that will not be switched goes: the set's files (the
// run's own) are removed, whatever was carried into it goes back to the
// court folder (or, a link of a file the court folder still has, is
// dropped). Without a manifest nothing was carried yet: its files are the
// run's. Entries that cannot go back stay, and so does the folder then.
void discardStaging(const QString& staging, const QString& court, const Manifest& m) noexcept
{
    for (const QString& entry : namesIn(staging)) {
        const QString path = in(staging, entry);
        const bool folder = isDirectory(path);
        if (!m.present || entry == kReadyName || containsName(m.set, entry) || isRunOwn(entry)) {
            if (!folder)
                ::unlink(native(path).constData());
            continue;
        }
        if (!exists(in(court, entry)) && isDirectory(court))
            ::rename(native(path).constData(), native(in(court, entry)).constData());
        else if (!folder)
            ::unlink(native(path).constData());
    }
    ::rmdir(native(staging).constData());
}

// After a swap: the old folder (now at the staged folder's name) gives
// back what a user put into the court folder meanwhile, and goes with the
// old set's files. Never throws; what cannot be placed stays there.
void settleOld(const QString& old, const QString& court, const Manifest& m) noexcept
{
    if (!isDirectory(old))
        return;
    for (const QString& entry : namesIn(old)) {
        const QString path = in(old, entry);
        const bool folder = isDirectory(path);
        if (isRunOwn(entry) || isOfTheSets(m, entry)) {
            if (!folder)
                ::unlink(native(path).constData());
            continue;
        }
        if (!exists(in(court, entry)))
            ::rename(native(path).constData(), native(in(court, entry)).constData());
        else if (!folder)
            ::unlink(native(path).constData());   // a link of the court folder's file, or its older copy
    }
    ::rmdir(native(old).constData());
}

// One line of a list of renames: a staged name and its final name, or
// (without a staged name) a file of the old set that leaves.
struct Rename {
    QString staged;
    QString final;
    // The folder held a file of the final name when the switch was prepared
    // (a third column "1"); tells a staged file already renamed from one lost.
    bool hadFinal = false;
};

std::vector<Rename> readList(const QString& listPath)
{
    std::vector<Rename> renames;
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly))
        return renames;
    for (const QByteArray& raw : list.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0 || line.mid(tab + 1).trimmed().isEmpty())
            continue;
        const QStringList parts = line.split(u'\t');
        renames.push_back({parts.at(0), parts.at(1).trimmed(), parts.size() > 2 && parts.at(2).trimmed() == u"1"});
    }
    return renames;
}

QString asideOf(const QString& folder, const Rename& r)
{
    return in(folder, r.staged) + QStringLiteral(".ant");
}

QString droppedOf(const QString& folder, const Rename& r, const QString& id)
{
    return in(folder, u'.' + r.final + kStagedMark + id + QStringLiteral(".del"));
}

// The renames of a list, each earlier file keeping a second name until the
// run's end so that the switch can be undone. Renames already made are
// passed over, so a later run completes a list a stop left half done.
// Throws naming the file and the reason.
void switchList(const QString& folder, const std::vector<Rename>& renames, const QString& id, int& count,
                bool* switched)
{
    for (const Rename& r : renames) {
        const QString final = in(folder, r.final);
        if (r.staged.isEmpty()) {
            if (!exists(final) || isDirectory(final))
                continue;
            step(count);
            if (::rename(native(final).constData(), native(droppedOf(folder, r, id)).constData()) != 0)
                throw cannotSwitch(folder, QStringLiteral("o arquivo %1 não pôde sair (%2)")
                                              .arg(r.final, fs::fileErrorReason(errno)));
            *switched = true;
            continue;
        }
        const QString staged = in(folder, r.staged);
        if (!exists(staged))
            continue;
        if (isDirectory(final))
            throw folderInTheWay(final);
        const QString aside = asideOf(folder, r);
        if (exists(final) && !exists(aside)) {
            step(count);
            if (::link(native(final).constData(), native(aside).constData()) != 0)
                throw cannotSwitch(folder, QStringLiteral("o arquivo %1 não pôde ser guardado (%2)")
                                              .arg(r.final, fs::fileErrorReason(errno)));
        }
        step(count);
        if (::rename(native(staged).constData(), native(final).constData()) != 0) {
            const int e = errno;
            ::unlink(native(aside).constData());
            throw RunFileError(QStringLiteral("Não foi possível publicar o arquivo %1: %2.")
                                   .arg(shown(final), fs::fileErrorReason(e)));
        }
        *switched = true;
    }
    syncFolder(folder);
}

// Puts back the files a list switched; true when every earlier file is back.
bool undoList(const QString& folder, const std::vector<Rename>& renames, const QString& id) noexcept
{
    bool whole = true;
    for (auto it = renames.rbegin(); it != renames.rend(); ++it) {
        const Rename& r = *it;
        const QString final = in(folder, r.final);
        if (r.staged.isEmpty()) {
            const QString dropped = droppedOf(folder, r, id);
            if (exists(dropped) && ::rename(native(dropped).constData(), native(final).constData()) != 0)
                whole = false;
            continue;
        }
        const QString staged = in(folder, r.staged);
        const QString aside = asideOf(folder, r);
        if (exists(staged)) {
            ::unlink(native(aside).constData());   // never switched
            continue;
        }
        // Switched: the earlier file back over the new one, or the new one
        // out of the way when the name was new. A name that had a file and
        // kept no earlier one was never switched (its staged file was lost):
        // the earlier file stays.
        bool back = true;
        if (exists(aside))
            back = ::rename(native(aside).constData(), native(final).constData()) == 0;
        else if (!r.hadFinal && exists(final))
            back = ::rename(native(final).constData(), native(staged).constData()) == 0;
        whole = whole && back;
    }
    syncFolder(folder);
    return whole;
}

// Whether every rename of a list was made (a switch that was completed).
bool listSwitched(const QString& folder, const std::vector<Rename>& renames, const QString& id)
{
    for (const Rename& r : renames) {
        if (r.staged.isEmpty() ? exists(in(folder, r.final)) && !isDirectory(in(folder, r.final))
                                     && !exists(droppedOf(folder, r, id))
                               : exists(in(folder, r.staged)))
            return false;
    }
    return true;
}

// Removes the list and the earlier files it kept.
void dropList(const QString& folder, const QString& listPath, const std::vector<Rename>& renames, const QString& id)
{
    // The list first: while it is there, its earlier files tell what was renamed.
    ::unlink(native(listPath).constData());
    for (const Rename& r : renames) {
        const QString kept = r.staged.isEmpty() ? droppedOf(folder, r, id) : asideOf(folder, r);
        if (exists(kept))
            ::unlink(native(kept).constData());
    }
    syncFolder(folder);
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

} // namespace

RunFileSet::RunFileSet() : m_id(newRunId()) {}

RunFileSet::~RunFileSet()
{
    if (m_state == State::Writing || m_state == State::Prepared)
        discard();
}

void RunFileSet::setPublishHook(PublishHook hook)
{
    g_publishHook = hook;
}

void RunFileSet::setExchangeRefused(bool refused)
{
    g_exchangeRefused = refused;
}

bool RunFileSet::isRunTemporary(const QString& fileName)
{
    return fileName.contains(kStagedMark) || fileName.contains(kListPrefix);
}

RunFileSet::Folder& RunFileSet::folderOf(const QString& finalPath)
{
    const QString key = QFileInfo(finalPath).absolutePath();
    auto found = m_folders.find(key);
    if (found != m_folders.end())
        return found->second;
    Folder& folder = m_folders[key];
    folder.key = key;
    const QString real = QFileInfo(key).canonicalFilePath();
    folder.path = real.isEmpty() ? key : real;
    if (g_exchangeRefused || real.isEmpty() || real == u"/")
        return folder;
    // The swap needs a sibling on the same filesystem (not a mount point,
    // a bind mount included) and a filesystem that exchanges; tried on two
    // empty folders of ours. The staged folder takes the court folder's
    // owner, mode and attributes, which the swap hands over.
    const QFileInfo info(real);
    struct stat self {}, parent {};
    if (::stat(native(real).constData(), &self) != 0 || ::stat(native(info.absolutePath()).constData(), &parent) != 0
        || self.st_dev != parent.st_dev || isMountRoot(real))
        return folder;
    const QString staging = hiddenName(info.absolutePath(), info.fileName(), "");
    const QString probe = staging + kProbeSuffix;
    if (::mkdir(native(staging).constData(), 0700) != 0)
        return folder;
    const bool exchanges = ::mkdir(native(probe).constData(), 0700) == 0 && exchange(staging, probe) == 0
                           && exchange(staging, probe) == 0;
    ::rmdir(native(probe).constData());
    struct stat made {};
    const bool owned = ::stat(native(staging).constData(), &made) == 0
                       && ((made.st_uid == self.st_uid && made.st_gid == self.st_gid)
                           || ::chown(native(staging).constData(), self.st_uid, self.st_gid) == 0);
    if (!exchanges || !owned || !copyAttributes(real, staging)
        || ::chmod(native(staging).constData(), self.st_mode & 07777) != 0) {
        ::rmdir(native(staging).constData());
        return folder;
    }
    folder.staging = staging;
    return folder;
}

QString RunFileSet::stagedPath(const QString& finalPath)
{
    // A set that was published or dropped starts again for the next files.
    if (m_state != State::Writing)
        restart();
    for (const File& f : m_files)
        if (f.finalPath == finalPath)
            return f.stagedPath;
    const Folder& folder = folderOf(finalPath);
    const QFileInfo info(finalPath);
    File f;
    f.finalPath = finalPath;
    f.folderKey = folder.key;
    f.stagedPath = folder.staging.isEmpty() ? hiddenName(info.absolutePath(), info.fileName(), ".tmp")
                                            : in(folder.staging, info.fileName());
    m_files.push_back(f);
    return f.stagedPath;
}

bool RunFileSet::holds(const QString& finalPath) const
{
    for (const File& f : m_files)
        if (f.finalPath.compare(finalPath, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void RunFileSet::setRow(const QString& finalPath, int row)
{
    stagedPath(finalPath);
    for (File& f : m_files)
        if (f.finalPath == finalPath)
            f.row = row;
}

std::vector<int> RunFileSet::rows() const
{
    std::vector<int> rows;
    if (m_state == State::Published)
        return rows;
    for (const File& f : m_files)
        if (f.row >= 0)
            rows.push_back(f.row);
    return rows;
}

void RunFileSet::replaces(const QString& finalPath)
{
    Folder& folder = folderOf(finalPath);
    const QString name = QFileInfo(finalPath).fileName();
    // Names are told apart by case here: two of them are two files.
    if (std::find(folder.replaced.begin(), folder.replaced.end(), name) == folder.replaced.end())
        folder.replaced.push_back(name);
}

QString RunFileSet::hiddenName(const QString& folder, const QString& finalName, const char* suffix) const
{
    return in(folder, u'.' + finalName + kStagedMark + m_id + QLatin1String(suffix));
}

QStringList RunFileSet::namesOf(const Folder& folder)
{
    QStringList names;
    for (const File* f : filesOf(folder))
        names << QFileInfo(f->finalPath).fileName();
    return names;
}

std::vector<RunFileSet::File*> RunFileSet::filesOf(const Folder& folder)
{
    // Only files that were written whole take part; a writer that failed
    // left no staged file.
    std::vector<File*> files;
    for (File& f : m_files)
        if (f.folderKey == folder.key && (f.switched || exists(f.stagedPath)))
            files.push_back(&f);
    return files;
}

void RunFileSet::stageInPlace(Folder& folder)
{
    for (File* file : filesOf(folder)) {
        File& f = *file;
        const QString inPlace = hiddenName(folder.path, QFileInfo(f.finalPath).fileName(), ".tmp");
        if (::rename(native(f.stagedPath).constData(), native(inPlace).constData()) != 0)
            throw cannotSwitch(folder.path, fs::fileErrorReason(errno));
        f.stagedPath = inPlace;
    }
    // Files that no longer exist (a writer that failed) point in place too.
    for (File& f : m_files)
        if (f.stagedPath.startsWith(folder.staging + u'/'))
            f.stagedPath = hiddenName(folder.path, QFileInfo(f.finalPath).fileName(), ".tmp");
    discardStaging(folder.staging, folder.path, Manifest{});
    folder.staging.clear();
}

void RunFileSet::prepareExchange(Folder& folder)
{
    const QStringList setNames = namesOf(folder);
    // A sub-folder that cannot be moved into the new folder (a mount point,
    // one held by its attributes) keeps the switch in place.
    for (const QString& entry : namesIn(folder.path)) {
        const QString path = in(folder.path, entry);
        if (isRunOwn(entry) || !isDirectory(path))
            continue;
        if (isMountRoot(path) || isHeld(path)) {
            stageInPlace(folder);
            prepareList(folder);
            return;
        }
    }
    // What a writer left beside its file is not part of the set.
    for (const QString& entry : namesIn(folder.staging))
        if (!setNames.contains(entry) && !isDirectory(in(folder.staging, entry)))
            ::unlink(native(in(folder.staging, entry)).constData());
    // The manifest first: from here on the staged folder may hold what is
    // not the run's, and it tells them apart.
    writePublishing(in(folder.staging, kReadyName), manifestText(m_id, setNames, folder.replaced), folder.path);
    Manifest m;
    m.present = true;
    m.id = m_id;
    m.set = setNames;
    m.replaced = QStringList(folder.replaced.begin(), folder.replaced.end());
    int count = 50;
    try {
        carryInto(folder.staging, folder.path, m, false, count);
    } catch (const RunFileError&) {
        // A filesystem without links: the switch goes by renames.
        for (const QString& entry : namesIn(folder.staging))
            if (!setNames.contains(entry) && !isDirectory(in(folder.staging, entry)))
                ::unlink(native(in(folder.staging, entry)).constData());
        stageInPlace(folder);
        prepareList(folder);
        return;
    }
    if (const int e = syncFolder(folder.staging); e != 0)
        throw cannotSwitch(folder.path, fs::fileErrorReason(e));
}

void RunFileSet::prepareList(Folder& folder)
{
    QByteArray text;
    QStringList setNames;
    // Every rename must be possible: the folder takes new names, and no
    // file it replaces is held by its attributes.
    const QString probe = in(folder.path, kStagedMark + m_id + QStringLiteral(".sonda"));
    const int fd = ::open(native(probe).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw cannotSwitch(folder.path, fs::fileErrorReason(errno));
    ::close(fd);
    const QString moved = probe + QStringLiteral("2");
    const int renamed = ::rename(native(probe).constData(), native(moved).constData()) == 0 ? 0 : errno;
    ::unlink(native(renamed == 0 ? moved : probe).constData());
    if (renamed != 0)
        throw cannotSwitch(folder.path, fs::fileErrorReason(renamed));
    for (File* f : filesOf(folder)) {
        if (isDirectory(f->finalPath))
            throw folderInTheWay(f->finalPath);
        if (isHeld(f->finalPath))
            throw cannotSwitch(folder.path, QStringLiteral("o arquivo %1 está protegido contra alteração (atributo "
                                                           "imutável ou somente acréscimo)")
                                                .arg(QFileInfo(f->finalPath).fileName()));
        setNames << QFileInfo(f->finalPath).fileName();
        text += (QFileInfo(f->stagedPath).fileName() + u'\t' + QFileInfo(f->finalPath).fileName()
                 + (exists(f->finalPath) ? QStringLiteral("\t1") : QStringLiteral("\t0")))
                    .toUtf8()
                + '\n';
    }
    for (const QString& name : folder.replaced) {
        const QString path = in(folder.path, name);
        if (takenBySet(folder.path, setNames, name) || !exists(path) || isDirectory(path))
            continue;
        if (isHeld(path))
            throw cannotSwitch(folder.path, QStringLiteral("o arquivo %1 está protegido contra alteração (atributo "
                                                           "imutável ou somente acréscimo)")
                                                .arg(name));
        text += (u'\t' + name).toUtf8() + '\n';
    }
    const QString list = in(folder.path, kListPrefix + m_id + kListSuffix);
    writePublishing(list, text, folder.path);
    folder.list = list;
    if (const int e = syncFolder(folder.path); e != 0)
        throw cannotSwitch(folder.path, fs::fileErrorReason(e));
}

void RunFileSet::prepare()
{
    if (m_state != State::Writing)
        return;
    int count = 0;
    std::vector<Folder*> prepared;
    try {
        for (auto& [key, folder] : m_folders) {
            step(count);
            if (filesOf(folder).empty() && folder.replaced.empty())
                continue;
            // A folder held by its attributes can be neither swapped nor written.
            if (isHeld(folder.path))
                throw cannotSwitch(folder.path, kHeldCause);
            const QStringList names = namesOf(folder);
            for (const QString& entry : namesIn(folder.path))
                if (containsName(names, entry) && isDirectory(in(folder.path, entry)))
                    throw folderInTheWay(in(folder.path, entry));
            if (folder.staging.isEmpty())
                prepareList(folder);
            else
                prepareExchange(folder);
            folder.prepared = true;
            prepared.push_back(&folder);
        }
    } catch (...) {
        for (Folder* folder : prepared) {
            if (!folder->list.isEmpty())
                ::unlink(native(folder->list).constData());
            folder->list.clear();
            folder->prepared = false;
        }
        throw;
    }
    m_state = State::Prepared;
}

QString RunFileSet::switchRecord() const
{
    QString text = QStringLiteral("run\t") + m_id + u'\n';
    for (const auto& [key, folder] : m_folders) {
        if (!folder.prepared)
            continue;
        if (!folder.staging.isEmpty())
            text += QStringLiteral("troca\t") + folder.path + u'\t' + folder.staging + u'\n';
        else
            text += QStringLiteral("lista\t") + folder.path + u'\t' + folder.list + u'\n';
    }
    return text;
}

void RunFileSet::commitFolder(Folder& folder)
{
    int count = 100;   // the commit's steps follow the preparation's
    if (!folder.prepared)
        return;
    if (!folder.staging.isEmpty()) {
        const Manifest m = readManifest(folder.staging);
        // The folder's sub-folders, and files put there since the
        // preparation, go into the new folder just before the swap.
        carryInto(folder.staging, folder.path, m, true, count);
        step(count);
        if (const int e = exchange(folder.staging, folder.path); e != 0)
            throw cannotSwitch(folder.path, fs::fileErrorReason(e));
        folder.switched = true;
        syncFolder(parentOf(folder.path));
        return;
    }
    switchList(folder.path, readList(folder.list), m_id, count, &folder.switched);
}

void RunFileSet::undoFolder(Folder& folder) noexcept
{
    if (!folder.staging.isEmpty()) {
        if (folder.switched && exchange(folder.staging, folder.path) == 0)
            folder.switched = false;
        syncFolder(parentOf(folder.path));
        return;
    }
    if (!folder.list.isEmpty() && undoList(folder.path, readList(folder.list), m_id))
        folder.switched = false;
}

void RunFileSet::commit(OnFailure onFailure)
{
    if (m_state != State::Prepared)
        return;
    std::vector<Folder*> done;
    for (auto& [key, folder] : m_folders) {
        try {
            commitFolder(folder);
        } catch (const RunFileError& e) {
            if (onFailure == OnFailure::KeepForNextRun) {
                m_state = State::LeftForNextRun;
                bool partly = folder.switched;
                for (Folder* d : done)
                    partly = partly || d->switched;
                throw RunFileError(e.message(), !partly);
            }
            undoFolder(folder);
            for (auto it = done.rbegin(); it != done.rend(); ++it)
                undoFolder(**it);
            bool kept = !folder.switched;
            for (Folder* d : done)
                kept = kept && !d->switched;
            // The run's files stay staged for the caller's discard (and its rows).
            throw RunFileError(e.message(), kept);
        }
        done.push_back(&folder);
    }
    m_state = State::Published;
    // Every folder switched: the old folders go (until then a failure in a
    // later folder could still swap an earlier one back).
    for (auto& [key, folder] : m_folders)
        if (folder.switched && !folder.staging.isEmpty())
            settleOld(folder.staging, folder.path, readManifest(folder.path));
}

void RunFileSet::finish() noexcept
{
    if (m_state != State::Published)
        return;
    for (auto& [key, folder] : m_folders) {
        if (!folder.prepared)
            continue;
        if (!folder.staging.isEmpty()) {
            ::unlink(native(in(folder.path, kReadyName)).constData());
            syncFolder(folder.path);
        } else if (!folder.list.isEmpty()) {
            dropList(folder.path, folder.list, readList(folder.list), m_id);
        }
        folder.prepared = false;
    }
}

void RunFileSet::publish()
{
    prepare();
    commit(OnFailure::Undo);
    finish();
}

void RunFileSet::discard() noexcept
{
    if (m_state == State::Published || m_state == State::LeftForNextRun)
        return;
    for (auto& [key, folder] : m_folders) {
        if (!folder.staging.isEmpty()) {
            // A swap that could not be put back holds the old set there.
            if (!folder.switched)
                discardStaging(folder.staging, folder.path, readManifest(folder.staging));
            continue;
        }
        if (!folder.list.isEmpty())
            ::unlink(native(folder.list).constData());
        folder.list.clear();
    }
    for (const File& f : m_files) {
        ::unlink(native(f.stagedPath).constData());
        // A document or file body still being written beside it.
        const QFileInfo info(f.stagedPath);
        const QDir dir = info.dir();
        if (!dir.exists())
            continue;
        for (const QString& entry : dir.entryList({u'*' + info.fileName() + u'*'}, QDir::Files | QDir::Hidden))
            ::unlink(native(dir.filePath(entry)).constData());
    }
    m_files.clear();
    m_folders.clear();
    m_id = newRunId();
    m_state = State::Writing;
}

void RunFileSet::leaveForNextRun() noexcept
{
    m_state = State::LeftForNextRun;
}

void RunFileSet::restart() noexcept
{
    if (m_state == State::Writing || m_state == State::Prepared)
        discard();
    m_files.clear();
    m_folders.clear();
    m_id = newRunId();
    m_state = State::Writing;
}

namespace {

struct RecordedFolder {
    bool exchange = false;
    QString court;
    QString staged;   // the staged folder, or the list
};

std::vector<RecordedFolder> parseRecord(const QString& record, QString* id)
{
    std::vector<RecordedFolder> folders;
    for (const QString& line : record.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u'\t');
        if (parts.size() == 2 && parts[0] == u"run" && id)
            *id = parts[1];
        else if (parts.size() == 3 && (parts[0] == u"troca" || parts[0] == u"lista"))
            folders.push_back({parts[0] == u"troca", parts[1], parts[2]});
    }
    return folders;
}

// A staged folder not yet switched must still hold every file of its set:
// one that lost a file since (a cleaner, an antivirus) is undone, never
// published short.
void checkStagedWhole(const RecordedFolder& f, const QString& id)
{
    if (!f.exchange) {
        // A staged name gone without its rename: no earlier file kept aside
        // where there was one, or no file under the final name.
        for (const Rename& r : readList(f.staged))
            if (!r.staged.isEmpty() && !exists(in(f.court, r.staged)) && !exists(asideOf(f.court, r))
                && (r.hadFinal || !exists(in(f.court, r.final))))
                throw cannotSwitch(f.court, QStringLiteral("o arquivo %1 preparado para a troca não existe mais")
                                                .arg(r.final));
        return;
    }
    const Manifest staged = readManifest(f.staged);
    if (!(staged.present && staged.id == id))
        return;
    for (const QString& name : staged.set)
        if (!exists(in(f.staged, name)) || isDirectory(in(f.staged, name)))
            throw cannotSwitch(f.court,
                               QStringLiteral("o arquivo %1 preparado para a troca não existe mais").arg(name));
}

// True when the switch was not finished.
bool completeRecorded(const RecordedFolder& f, const QString& id, int& count)
{
    if (!f.exchange) {
        bool switched = false;
        if (!exists(f.staged))
            return false;
        switchList(f.court, readList(f.staged), id, count, &switched);
        return true;
    }
    const Manifest staged = readManifest(f.staged);
    if (!(staged.present && staged.id == id)) {
        const Manifest court = readManifest(f.court);
        return court.present && court.id == id;
    }
    {
        if (!isDirectory(f.court)) {
            step(count);
            if (!isDirectory(parentOf(f.court))
                || ::rename(native(f.staged).constData(), native(f.court).constData()) != 0)
                throw cannotSwitch(f.court, fs::fileErrorReason(isDirectory(parentOf(f.court)) ? errno : ENOENT));
        } else {
            carryInto(f.staged, f.court, staged, true, count);
            step(count);
            if (isHeld(f.court))
                throw cannotSwitch(f.court, kHeldCause);
            if (const int e = exchange(f.staged, f.court); e != 0)
                throw cannotSwitch(f.court, fs::fileErrorReason(e));
        }
        syncFolder(parentOf(f.court));
    }
    return true;
}

// After every folder of a record is switched: the old folders go.
void settleRecorded(const RecordedFolder& f, const QString& id)
{
    const Manifest court = readManifest(f.court);
    if (f.exchange && court.present && court.id == id)
        settleOld(f.staged, f.court, court);
}

// Puts the previous set back; false when a folder could not be.
bool undoRecorded(const RecordedFolder& f, const QString& id, int& count) noexcept
{
    if (!f.exchange) {
        const std::vector<Rename> renames = readList(f.staged);
        step(count);
        const bool whole = undoList(f.court, renames, id);
        if (whole) {
            for (const Rename& r : renames)
                if (!r.staged.isEmpty())
                    ::unlink(native(in(f.court, r.staged)).constData());
            ::unlink(native(f.staged).constData());
        }
        return whole;
    }
    const Manifest court = readManifest(f.court);
    if (court.present && court.id == id) {
        step(count);
        if (!isDirectory(f.staged) || exchange(f.staged, f.court) != 0)
            return false;   // the old set went with the switch: it cannot come back
        syncFolder(parentOf(f.court));
    }
    const Manifest staged = readManifest(f.staged);
    if (staged.present && staged.id == id) {
        step(count);
        discardStaging(f.staged, f.court, staged);
    }
    return true;
}

} // namespace

bool RunFileSet::resolve(const QString& record, Resolution how)
{
    QString id;
    const std::vector<RecordedFolder> folders = parseRecord(record, &id);
    int count = 200;
    if (how == Resolution::Complete) {
        for (const RecordedFolder& f : folders)
            checkStagedWhole(f, id);
        bool unfinished = false;
        for (const RecordedFolder& f : folders)
            unfinished = completeRecorded(f, id, count) || unfinished;
        for (const RecordedFolder& f : folders)
            settleRecorded(f, id);
        return unfinished;
    }
    QStringList notBack;
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        if (!undoRecorded(*it, id, count))
            notBack << shown(it->court);
    if (!notBack.isEmpty())
        throw RunFileError(QStringLiteral("Os arquivos anteriores não puderam voltar para a pasta %1.")
                               .arg(notBack.join(QStringLiteral(", "))),
                           false);
    return true;
}

QStringList RunFileSet::foldersOf(const QString& record)
{
    QStringList folders;
    for (const RecordedFolder& f : parseRecord(record, nullptr))
        folders << f.court;
    if (folders.isEmpty())
        for (const QString& line : record.split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(QStringLiteral("pasta\t")))
                folders << line.mid(6);
    return folders;
}

bool RunFileSet::switches(const QString& record)
{
    return !parseRecord(record, nullptr).empty();
}

QString RunFileSet::runOf(const QString& record)
{
    QString id;
    parseRecord(record, &id);
    return id;
}

void RunFileSet::tidyFolder(const QString& folderPath, const std::function<bool(const QString& runId)>& recorded)
{
    const auto waits = [&](const QString& id) { return !id.isEmpty() && recorded && recorded(id); };
    const QString real = QFileInfo(folderPath).canonicalFilePath();
    const QString folder = real.isEmpty() ? QDir::cleanPath(QFileInfo(folderPath).absoluteFilePath()) : real;
    if (QFileInfo(folder).fileName().isEmpty())
        return;
    const Manifest court = readManifest(folder);
    // Staged folders of runs that no record names: a set whose record never
    // committed is dropped, never published; the old folder a finished swap
    // put aside gives back what is not of the sets.
    for (const QString& staging : stagingFoldersOf(folder)) {
        const QString id = runOfName(QFileInfo(staging).fileName());
        if (waits(id))
            continue;
        if (court.present && court.id == id)
            settleOld(staging, folder, court);
        else
            discardStaging(staging, folder, readManifest(staging));
    }
    if (!QFileInfo(folder).isDir())
        return;
    // A finished swap whose record is closed leaves only its manifest.
    if (court.present && !waits(court.id))
        ::unlink(native(in(folder, kReadyName)).constData());
    // Lists: one whose renames were all made was switched; any other is
    // undone (the earlier files back).
    const QDir dir(folder);
    for (const QString& entry :
         dir.entryList({kListPrefix + u'*' + kListSuffix}, QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString id = runOfName(entry);
        if (waits(id))
            continue;
        const std::vector<Rename> renames = readList(dir.filePath(entry));
        if (!listSwitched(folder, renames, id))
            undoList(folder, renames, id);
        dropList(folder, dir.filePath(entry), renames, id);
    }
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isRunTemporary(entry) && !waits(runOfName(entry)))
            ::unlink(native(dir.filePath(entry)).constData());
    RunLock::removeStale(folder);
    syncFolder(folder);
}

} // namespace volda::exportrun
