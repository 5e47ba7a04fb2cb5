#include "export/run/RunFileSet.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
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
#include "platform/fs/MountPoint.h"
#include "platform/fs/Protection.h"
#include "platform/fs/RegularFile.h"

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
    // Never anything but a regular file: a FIFO there would hold the run.
    const fs::RegularFileRead read = fs::readRegularFile(in(folder, kReadyName));
    if (read.outcome != fs::RegularFileRead::Outcome::Read)
        return m;
    const QList<QByteArray> lines = read.bytes.split('\n');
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

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::lstat(native(a).constData(), &sa) == 0 && ::lstat(native(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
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
        if (entry == kReadyName || isRunOwn(entry) || isOfTheSets(m, entry) || isDirectory(there)
            || containsName(courtNames, entry))
            continue;
        step(count);
        ::unlink(native(there).constData());
    }
    for (const QString& entry : courtNames) {
        if (isRunOwn(entry) || isOfTheSets(m, entry))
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
                                              .arg(entry, fs::fileErrorReason(errno)));
            continue;
        }
        step(count);
        const int rc = folder ? ::rename(native(from).constData(), native(to).constData())
                              : ::link(native(from).constData(), native(to).constData());
        if (rc != 0)
            throw cannotSwitch(court, QStringLiteral("%1 não pôde ser levado para a nova pasta (%2)")
                                          .arg(entry, fs::fileErrorReason(errno, from)));
    }
}

// A folder of the run's beside the court folder (a staged folder that will
// not be switched, or the old folder after a swap) goes: the run's files
// and those of the sets are removed, whatever of the user's it holds goes
// back to the court folder (a file whose name the court folder holds again
// is its link or an older copy, and is dropped). Without a manifest its
// files are the run's, its sub-folders never are. Returns the user's
// entries that could not go back: they stay there, with the manifest that
// tells them apart, for the next run. Never throws.
QStringList giveBack(const QString& staging, const QString& court, const Manifest& m) noexcept
{
    QStringList left;
    if (!isDirectory(staging))
        return left;
    for (const QString& entry : namesIn(staging)) {
        if (entry == kReadyName)
            continue;
        const QString path = in(staging, entry);
        const bool folder = isDirectory(path);
        const bool runs = m.present ? isOfTheSets(m, entry) || isRunOwn(entry) : !folder || isRunOwn(entry);
        if (runs) {
            if (folder)
                ::rmdir(native(path).constData());
            else
                ::unlink(native(path).constData());
            continue;
        }
        if (!exists(in(court, entry))) {
            if (isDirectory(court) && ::rename(native(path).constData(), native(in(court, entry)).constData()) == 0)
                continue;
        } else if (!folder) {
            ::unlink(native(path).constData());
            continue;
        }
        left << entry;
    }
    if (left.isEmpty()) {
        ::unlink(native(in(staging, kReadyName)).constData());
        ::rmdir(native(staging).constData());
    }
    return left;
}

// The sentence that says where a user's entries wait.
QString waitingText(const QString& staging, const QStringList& left)
{
    return QStringLiteral("%1 não pôde voltar para a pasta e está em %2 até a próxima geração.")
        .arg(left.join(QStringLiteral(", ")), shown(staging));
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
        || self.st_dev != parent.st_dev || fs::isMountPoint(real))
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
    giveBack(folder.staging, folder.path, Manifest{});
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
        if (fs::isMountPoint(path) || fs::isChangeProtected(path)) {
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
    // The staged folder's own name too, before the marking commits: after a
    // power cut the record never names a staged folder the disk lost.
    if (const int e = syncFolder(parentOf(folder.path)); e != 0)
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
            if (fs::isChangeProtected(folder.path))
                throw cannotSwitch(folder.path, kHeldCause);
            const QStringList names = namesOf(folder);
            const QStringList replaced(folder.replaced.begin(), folder.replaced.end());
            for (const QString& entry : namesIn(folder.path)) {
                const QString path = in(folder.path, entry);
                const bool leaves = containsName(names, entry) || containsName(replaced, entry);
                if (containsName(names, entry) && isDirectory(path))
                    throw folderInTheWay(path);
                // A file of the old set that its attributes hold can leave
                // the folder neither by a rename nor with the old folder.
                if (leaves && !isDirectory(path) && fs::isChangeProtected(path))
                    throw cannotSwitch(folder.path, QStringLiteral("o arquivo %1 está protegido contra alteração "
                                                                   "(atributo imutável ou somente acréscimo)")
                                                        .arg(entry));
            }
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
            throw cannotSwitch(folder.path, fs::fileErrorReason(e, folder.path));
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
            giveBack(folder.staging, folder.path, readManifest(folder.path));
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
                giveBack(folder.staging, folder.path, readManifest(folder.staging));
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

void RunFileSet::undoneByRecord() noexcept
{
    for (auto& [key, folder] : m_folders) {
        folder.staging.clear();
        folder.list.clear();
        folder.prepared = false;
        folder.switched = false;
    }
    m_state = State::Writing;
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

bool isRunsManifest(const Manifest& m, const QString& id)
{
    return m.present && m.id == id;
}

// The renames of a recorded list; where the list itself was lost, those
// the run's own names in the folder still show (a file kept aside was
// replaced, a dropped file left): what is there, never what is missing.
std::vector<Rename> renamesOf(const RecordedFolder& f, const QString& id)
{
    if (exists(f.staged))
        return readList(f.staged);
    std::vector<Rename> renames;
    const QString mark = kStagedMark + id;
    std::map<QString, Rename> byFinal;
    for (const QString& entry : namesIn(f.court)) {
        const qsizetype at = entry.indexOf(mark);
        if (!entry.startsWith(u'.') || at < 2)
            continue;
        const QString final = entry.mid(1, at - 1);
        const QString rest = entry.mid(at + mark.size());
        if (rest == u".del") {
            renames.push_back({QString(), final, true});
        } else if (rest == u".tmp" || rest == u".tmp.ant") {
            Rename& r = byFinal[final];
            r.staged = u'.' + final + mark + QStringLiteral(".tmp");
            r.final = final;
            r.hadFinal = r.hadFinal || rest == u".tmp.ant";
        }
    }
    for (const auto& [final, r] : byFinal)
        renames.push_back(r);
    return renames;
}

QString lostCause()
{
    return QStringLiteral("os arquivos preparados para a troca não existem mais (foram removidos da pasta)");
}

// A staged folder not yet switched must still hold every file of its set:
// one that lost a file since (a cleaner, an antivirus) is undone, never
// published short. A folder with nothing of the run's to switch (its staged
// folder, its manifest or its list gone) cannot be completed either.
void checkStagedWhole(const RecordedFolder& f, const QString& id)
{
    if (!f.exchange) {
        if (!exists(f.staged))
            throw cannotSwitch(f.court, lostCause());
        // A staged name gone without its rename: no earlier file kept aside
        // where there was one, or no file under the final name.
        for (const Rename& r : readList(f.staged))
            if (!r.staged.isEmpty() && !exists(in(f.court, r.staged)) && !exists(asideOf(f.court, r))
                && (r.hadFinal || !exists(in(f.court, r.final))))
                throw cannotSwitch(f.court, QStringLiteral("o arquivo %1 preparado para a troca não existe mais")
                                                .arg(r.final));
        return;
    }
    if (isRunsManifest(readManifest(f.court), id))
        return;   // switched already
    const Manifest staged = readManifest(f.staged);
    if (!isRunsManifest(staged, id))
        throw cannotSwitch(f.court, lostCause());
    for (const QString& name : staged.set)
        if (!exists(in(f.staged, name)) || isDirectory(in(f.staged, name)))
            throw cannotSwitch(f.court,
                               QStringLiteral("o arquivo %1 preparado para a troca não existe mais").arg(name));
}

// Stale lock files in the folders beside `court` (the folder a user renamed
// while its run was stopped keeps that run's lock).
void dropStaleLocksBeside(const QString& court)
{
    const QDir parent(parentOf(court));
    for (const QString& entry : parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(in(parent.filePath(entry), RunLock::lockFileName())))
            RunLock::removeStale(parent.filePath(entry));
}

// Switches what is left of a folder; true when it switched now.
bool completeRecorded(const RecordedFolder& f, const QString& id, int& count, QStringList& notes)
{
    if (!f.exchange) {
        bool switched = false;
        switchList(f.court, readList(f.staged), id, count, &switched);
        return switched;
    }
    const Manifest staged = readManifest(f.staged);
    if (!isRunsManifest(staged, id))
        return false;   // checkStagedWhole found the court folder switched
    if (!isDirectory(f.court)) {
        step(count);
        if (!isDirectory(parentOf(f.court))
            || ::rename(native(f.staged).constData(), native(f.court).constData()) != 0)
            throw cannotSwitch(f.court, fs::fileErrorReason(isDirectory(parentOf(f.court)) ? errno : ENOENT));
        notes << QStringLiteral("A pasta %1 não existia mais (foi renomeada ou removida): ela foi criada de novo "
                                "com os arquivos desta geração; a pasta renomeada mantém os arquivos anteriores.")
                     .arg(shown(f.court));
        dropStaleLocksBeside(f.court);
    } else {
        carryInto(f.staged, f.court, staged, true, count);
        step(count);
        if (fs::isChangeProtected(f.court))
            throw cannotSwitch(f.court, kHeldCause);
        if (const int e = exchange(f.staged, f.court); e != 0)
            throw cannotSwitch(f.court, fs::fileErrorReason(e, f.court));
    }
    syncFolder(parentOf(f.court));
    return true;
}

// After every folder of a switched run: the old folder gives back the
// user's entries and goes, and the switch's own files go. False while an
// entry of the user's waits beside the folder (said in `notes`).
bool settleRecorded(const RecordedFolder& f, const QString& id, QStringList& notes)
{
    if (!f.exchange) {
        if (exists(f.staged))
            dropList(f.court, f.staged, readList(f.staged), id);
        return true;
    }
    const Manifest court = readManifest(f.court);
    const QStringList left = giveBack(f.staged, f.court, isRunsManifest(court, id) ? court : readManifest(f.staged));
    if (!left.isEmpty()) {
        notes << waitingText(f.staged, left);
        return false;
    }
    if (isRunsManifest(court, id)) {
        ::unlink(native(in(f.court, kReadyName)).constData());
        syncFolder(f.court);
    }
    return true;
}

RunFileError cannotUndo(const QString& court, const QString& cause)
{
    return RunFileError(QStringLiteral("Os arquivos anteriores não puderam voltar para a pasta %1 agora: %2.")
                            .arg(shown(court), cause),
                        false);
}

// Puts the previous set back. Throws when it cannot now (the next run tries
// again); a folder whose previous set is gone keeps the run's (`notes`).
void undoRecorded(const RecordedFolder& f, const QString& id, int& count, QStringList& notes)
{
    if (!f.exchange) {
        const std::vector<Rename> renames = renamesOf(f, id);
        step(count);
        if (!undoList(f.court, renames, id))
            throw cannotUndo(f.court, QStringLiteral("um arquivo não pôde ser renomeado"));
        for (const Rename& r : renames)
            if (!r.staged.isEmpty())
                ::unlink(native(in(f.court, r.staged)).constData());
        ::unlink(native(f.staged).constData());
        syncFolder(f.court);
        return;
    }
    if (const Manifest court = readManifest(f.court); isRunsManifest(court, id)) {
        if (!isDirectory(f.staged)) {
            // The previous set went with the old folder: the run's set stays,
            // and its records, no longer marked, go again.
            ::unlink(native(in(f.court, kReadyName)).constData());
            notes << QStringLiteral("A pasta %1 mantém os arquivos desta geração, pois os anteriores não existem "
                                    "mais.")
                         .arg(shown(f.court));
        } else {
            // Undoing is a switch too: the old folder takes the user's files
            // as the court folder holds them now.
            try {
                carryInto(f.staged, f.court, court, true, count);
            } catch (const RunFileError& e) {
                throw cannotUndo(f.court, e.message());
            }
            step(count);
            if (fs::isChangeProtected(f.court))
                throw cannotUndo(f.court, kHeldCause);
            if (const int e = exchange(f.staged, f.court); e != 0)
                throw cannotUndo(f.court, fs::fileErrorReason(e, f.court));
            syncFolder(parentOf(f.court));
        }
    }
    step(count);
    const QStringList left = giveBack(f.staged, f.court, readManifest(f.staged));
    if (!left.isEmpty())
        throw RunFileError(QStringLiteral("A pasta %1 tem os arquivos anteriores, mas %2")
                               .arg(shown(f.court), waitingText(f.staged, left)),
                           false);
    syncFolder(parentOf(f.court));
}

} // namespace

bool RunFileSet::resolve(const QString& record, Resolution how, QStringList* notes)
{
    QString id;
    const std::vector<RecordedFolder> folders = parseRecord(record, &id);
    QStringList said;
    int count = 200;
    bool now = false;
    if (how == Resolution::Complete) {
        for (const RecordedFolder& f : folders)
            checkStagedWhole(f, id);
        for (const RecordedFolder& f : folders)
            now = completeRecorded(f, id, count, said) || now;
    } else {
        QStringList notBack;
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
            try {
                undoRecorded(*it, id, count, said);
            } catch (const RunFileError& e) {
                notBack << e.message();
            }
        }
        if (!notBack.isEmpty()) {
            if (notes)
                *notes << said;
            throw RunFileError(notBack.join(u' '), false);
        }
    }
    if (notes)
        *notes << said;
    return now;
}

bool RunFileSet::settle(const QString& record, QStringList* notes)
{
    QString id;
    QStringList said;
    bool whole = true;
    for (const RecordedFolder& f : parseRecord(record, &id))
        whole = settleRecorded(f, id, said) && whole;
    if (notes)
        *notes << said;
    return whole;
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

QStringList RunFileSet::foldersWithTracesOf(const QString& record)
{
    const QString id = runOf(record);
    QStringList touched;
    if (id.isEmpty())
        return touched;
    const QString mark = kStagedMark + id;
    for (const QString& folder : foldersOf(record)) {
        const QFileInfo info(folder);
        bool traces = false;
        for (const QString& entry : info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            traces = traces || (entry.startsWith(u'.' + info.fileName() + mark));
        for (const QString& entry : namesIn(folder))
            traces = traces || entry.contains(mark) || runOfName(entry) == id;
        if (traces)
            touched << folder;
    }
    return touched;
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

QStringList RunFileSet::tidyFolder(const QString& folderPath,
                                   const std::function<bool(const QString& runId)>& recorded)
{
    QStringList notes;
    const auto waits = [&](const QString& id) { return !id.isEmpty() && recorded && recorded(id); };
    const QString real = QFileInfo(folderPath).canonicalFilePath();
    const QString folder = real.isEmpty() ? QDir::cleanPath(QFileInfo(folderPath).absoluteFilePath()) : real;
    if (QFileInfo(folder).fileName().isEmpty())
        return notes;
    const Manifest court = readManifest(folder);
    // Staged folders of runs that no record names: a set whose record never
    // committed is dropped, never published; the old folder a finished swap
    // put aside gives back what is not of the sets.
    for (const QString& staging : stagingFoldersOf(folder)) {
        const QString id = runOfName(QFileInfo(staging).fileName());
        if (waits(id))
            continue;
        const QStringList left = giveBack(staging, folder, isRunsManifest(court, id) ? court : readManifest(staging));
        if (!left.isEmpty())
            notes << waitingText(staging, left);
    }
    // The empty folders a probe of the swap left.
    const QFileInfo info(folder);
    const QString probes = u'.' + info.fileName() + kStagedMark;
    for (const QString& entry : info.dir().entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (entry.startsWith(probes) && entry.endsWith(kProbeSuffix) && !waits(runOfName(entry)))
            ::rmdir(native(info.dir().filePath(entry)).constData());
    if (!QFileInfo(folder).isDir())
        return notes;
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
    // (The manifest names its run inside: it went above unless its run waits.)
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry != kReadyName && isRunTemporary(entry) && !waits(runOfName(entry)))
            ::unlink(native(dir.filePath(entry)).constData());
    RunLock::removeStale(folder);
    syncFolder(folder);
    return notes;
}

} // namespace volda::exportrun
