#include "export/run/RunFileSet.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "export/run/RunErrors.h"
#include "platform/fs/AtomicFileWriter.h"

namespace volda::exportrun {

namespace {

const QString kStagedMark = QStringLiteral(".volda-run-");
const QString kListPrefix = QStringLiteral(".volda-publica-");
const QString kListSuffix = QStringLiteral(".lst");
// In a staged folder: the switch is prepared and the next run completes it.
const QString kReadyName = QStringLiteral(".volda-publica-pronta");
const QString kProbeSuffix = QStringLiteral(".troca");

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

// The two folders trade places in one step, or nothing changes.
int exchange(const QString& a, const QString& b)
{
    return ::renameat2(AT_FDCWD, native(a).constData(), AT_FDCWD, native(b).constData(), RENAME_EXCHANGE) == 0
               ? 0
               : errno;
}

bool isDirectory(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder stands where a file of the set would go.
RunFileError folderInTheWay(const QString& path)
{
    return RunFileError(QStringLiteral("Não foi possível publicar o arquivo %1: já existe uma pasta com "
                                       "esse nome. Renomeie ou remova a pasta e gere os arquivos de novo.")
                            .arg(shown(path)));
}

// A file of the switch itself (a list or the ready mark) in `folder`.
void writePublishing(const QString& path, const QByteArray& bytes, const QString& folder)
{
    try {
        fs::AtomicFileWriter::writeWhole(path, bytes);
    } catch (const fs::FileWriteError& e) {
        throw RunFileError(QStringLiteral("Não foi possível publicar os arquivos em %1: %2.")
                               .arg(shown(folder), e.reason()));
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
        if (entry.startsWith(prefix))
            found << parent.filePath(entry);
    return found;
}

// Renames of one folder's list: "staged name" TAB "final name" per line; a
// line without a staged name removes the final name (a file of the old set).
void completeList(const QString& folder, const QString& listName)
{
    QFile list(QDir(folder).filePath(listName));
    if (!list.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = list.readAll().split('\n');
    list.close();
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0 || line.mid(tab + 1).trimmed().isEmpty())
            continue;
        const QString final = QDir(folder).filePath(line.mid(tab + 1).trimmed());
        if (tab == 0) {
            ::unlink(native(final).constData());
            continue;
        }
        const QString staged = QDir(folder).filePath(line.left(tab));
        if (QFileInfo::exists(staged))
            ::rename(native(staged).constData(), native(final).constData());
    }
    QFile::remove(list.fileName());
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
    // The swap needs a sibling on the same filesystem (not a mount point)
    // and a filesystem that exchanges; tried on two empty folders of ours.
    const QFileInfo info(real);
    struct stat self {}, parent {};
    if (::stat(native(real).constData(), &self) != 0 || ::stat(native(info.absolutePath()).constData(), &parent) != 0
        || self.st_dev != parent.st_dev)
        return folder;
    const QString staging = hiddenName(info.absolutePath(), info.fileName(), "");
    const QString probe = staging + kProbeSuffix;
    if (::mkdir(native(staging).constData(), self.st_mode & 07777) != 0)
        return folder;
    const bool exchanges = ::mkdir(native(probe).constData(), 0700) == 0 && exchange(staging, probe) == 0
                           && exchange(staging, probe) == 0;
    ::rmdir(native(probe).constData());
    if (!exchanges) {
        ::rmdir(native(staging).constData());
        return folder;
    }
    ::chmod(native(staging).constData(), self.st_mode & 07777);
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
                                            : QDir(folder.staging).filePath(info.fileName());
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
    return QDir(folder).filePath(u'.' + finalName + kStagedMark + m_id + QLatin1String(suffix));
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
        if (f.folderKey == folder.key && (f.switched || QFileInfo::exists(f.stagedPath)))
            files.push_back(&f);
    return files;
}

void RunFileSet::stageInPlace(Folder& folder)
{
    for (File* file : filesOf(folder)) {
        File& f = *file;
        const QString inPlace = hiddenName(folder.path, QFileInfo(f.finalPath).fileName(), ".tmp");
        if (::rename(native(f.stagedPath).constData(), native(inPlace).constData()) != 0)
            throw RunFileError(QStringLiteral("Não foi possível publicar o arquivo %1: %2.")
                                   .arg(shown(f.finalPath), fs::fileErrorReason(errno)));
        f.stagedPath = inPlace;
    }
    // Files that no longer exist (a writer that failed) point in place too.
    for (File& f : m_files)
        if (f.stagedPath.startsWith(folder.staging + u'/'))
            f.stagedPath = hiddenName(folder.path, QFileInfo(f.finalPath).fileName(), ".tmp");
    QDir(folder.staging).removeRecursively();
    folder.staging.clear();
}

void RunFileSet::prepareExchange(Folder& folder)
{
    const QStringList setNames = namesOf(folder);
    const QStringList replaced(folder.replaced.begin(), folder.replaced.end());
    const QStringList current = namesIn(folder.path);
    for (const QString& entry : current) {
        const QString path = QDir(folder.path).filePath(entry);
        if (isRunTemporary(entry) || !isDirectory(path))
            continue;
        if (containsName(setNames, entry))
            throw folderInTheWay(path);
        // A sub-folder cannot be carried into the new folder as a link.
        stageInPlace(folder);
        prepareList(folder);
        return;
    }
    // What a writer left beside its file is not part of the set.
    for (const QString& entry : namesIn(folder.staging))
        if (!setNames.contains(entry)) {
            const QString path = QDir(folder.staging).filePath(entry);
            if (isDirectory(path))
                QDir(path).removeRecursively();
            else
                ::unlink(native(path).constData());
        }
    // The folder's other files go on in the new one.
    for (const QString& entry : current) {
        if (isRunTemporary(entry) || containsName(setNames, entry) || containsName(replaced, entry))
            continue;
        const QString from = QDir(folder.path).filePath(entry);
        const QString to = QDir(folder.staging).filePath(entry);
        if (::link(native(from).constData(), native(to).constData()) != 0) {
            for (const QString& carried : namesIn(folder.staging))
                if (!setNames.contains(carried))
                    ::unlink(native(QDir(folder.staging).filePath(carried)).constData());
            stageInPlace(folder);
            prepareList(folder);
            return;
        }
    }
    writePublishing(QDir(folder.staging).filePath(kReadyName), m_id.toUtf8() + '\n', folder.path);
}

void RunFileSet::prepareList(Folder& folder)
{
    QByteArray text;
    QStringList setNames;
    for (File* f : filesOf(folder)) {
        if (isDirectory(f->finalPath))
            throw folderInTheWay(f->finalPath);
        setNames << QFileInfo(f->finalPath).fileName();
        text += (QFileInfo(f->stagedPath).fileName() + u'\t' + QFileInfo(f->finalPath).fileName()).toUtf8() + '\n';
    }
    for (const QString& name : folder.replaced) {
        const QString path = QDir(folder.path).filePath(name);
        if (!takenBySet(folder.path, setNames, name) && QFileInfo::exists(path) && !isDirectory(path))
            text += (u'\t' + name).toUtf8() + '\n';
    }
    const QString list = QDir(folder.path).filePath(kListPrefix + m_id + kListSuffix);
    writePublishing(list, text, folder.path);
    folder.list = list;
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
            if (folder.staging.isEmpty())
                prepareList(folder);
            else
                prepareExchange(folder);
            prepared.push_back(&folder);
        }
    } catch (...) {
        for (Folder* folder : prepared) {
            if (!folder->list.isEmpty())
                QFile::remove(folder->list);
            folder->list.clear();
            if (!folder->staging.isEmpty())
                QFile::remove(QDir(folder->staging).filePath(kReadyName));
        }
        throw;
    }
    m_state = State::Prepared;
}

void RunFileSet::commitFolder(Folder& folder)
{
    int count = 100;   // the commit's steps follow the preparation's
    if (!folder.staging.isEmpty()) {
        if (!QFileInfo::exists(QDir(folder.staging).filePath(kReadyName)))
            return;   // nothing to switch in this folder
        step(count);
        if (const int e = exchange(folder.staging, folder.path); e != 0)
            throw RunFileError(QStringLiteral("Não foi possível publicar os arquivos na pasta %1: %2.")
                                   .arg(shown(folder.path), fs::fileErrorReason(e)));
        folder.switched = true;
        step(count);
        ::unlink(native(QDir(folder.path).filePath(kReadyName)).constData());
        return;
    }
    if (folder.list.isEmpty())
        return;
    // Each file of the old set keeps a second name until the switch is
    // over, so that a failure can put it back.
    for (File* f : filesOf(folder)) {
        step(count);
        const QString aside = f->stagedPath + QStringLiteral(".ant");
        f->hadFinal = QFileInfo::exists(f->finalPath);
        if (f->hadFinal)
            ::link(native(f->finalPath).constData(), native(aside).constData());
        if (::rename(native(f->stagedPath).constData(), native(f->finalPath).constData()) != 0) {
            const int e = errno;
            ::unlink(native(aside).constData());
            throw RunFileError(QStringLiteral("Não foi possível publicar o arquivo %1: %2.")
                                   .arg(shown(f->finalPath), fs::fileErrorReason(e)));
        }
        f->switched = true;
        folder.switched = true;
    }
    const QStringList setNames = namesOf(folder);
    for (const QString& name : folder.replaced) {
        if (takenBySet(folder.path, setNames, name))
            continue;
        step(count);
        const QString path = QDir(folder.path).filePath(name);
        ::rename(native(path).constData(), native(hiddenName(folder.path, name, ".del")).constData());
        folder.switched = true;
    }
}

void RunFileSet::undoFolder(Folder& folder) noexcept
{
    if (!folder.staging.isEmpty()) {
        if (folder.switched && exchange(folder.staging, folder.path) == 0)
            folder.switched = false;
        return;
    }
    bool whole = true;
    for (File& f : m_files) {
        if (f.folderKey != folder.key || !f.switched)
            continue;
        const QString aside = f.stagedPath + QStringLiteral(".ant");
        // The old file back, or the new one out of the way (discard removes it).
        if (f.hadFinal ? QFileInfo::exists(aside)
                             && ::rename(native(aside).constData(), native(f.finalPath).constData()) == 0
                       : ::rename(native(f.finalPath).constData(), native(f.stagedPath).constData()) == 0)
            f.switched = false;
        else
            whole = false;
    }
    for (const QString& name : folder.replaced) {
        const QString moved = hiddenName(folder.path, name, ".del");
        if (QFileInfo::exists(moved))
            ::rename(native(moved).constData(), native(QDir(folder.path).filePath(name)).constData());
    }
    QFile::remove(folder.list);
    folder.list.clear();
    folder.switched = !whole;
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
                throw RunFileError(e.message()
                                       + (partly ? QStringLiteral(" Parte dos arquivos já é desta geração; a próxima "
                                                                  "geração nesta pasta completa a troca.")
                                                 : QStringLiteral(" A pasta mantém os arquivos da geração anterior; "
                                                                  "a próxima geração nesta pasta completa a troca.")),
                                   !partly);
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
    // The old set leaves: the earlier names of the files, and the folder
    // the swap put aside (with any file a user added to the court folder
    // meanwhile carried over).
    for (auto& [key, folder] : m_folders) {
        if (!folder.staging.isEmpty()) {
            if (folder.switched) {
                const QStringList setNames = namesOf(folder);
                const QStringList replaced(folder.replaced.begin(), folder.replaced.end());
                for (const QString& entry : namesIn(folder.staging))
                    if (!isRunTemporary(entry) && !containsName(setNames, entry) && !containsName(replaced, entry)
                        && !QFileInfo::exists(QDir(folder.path).filePath(entry)))
                        ::rename(native(QDir(folder.staging).filePath(entry)).constData(),
                                 native(QDir(folder.path).filePath(entry)).constData());
            }
            QDir(folder.staging).removeRecursively();
            continue;
        }
        if (!folder.list.isEmpty())
            QFile::remove(folder.list);
        for (const QString& entry : namesIn(folder.path))
            if (entry.contains(kStagedMark + m_id))
                ::unlink(native(QDir(folder.path).filePath(entry)).constData());
    }
}

void RunFileSet::publish()
{
    prepare();
    commit(OnFailure::Undo);
}

void RunFileSet::discard() noexcept
{
    if (m_state == State::Published || m_state == State::LeftForNextRun)
        return;
    for (auto& [key, folder] : m_folders) {
        if (!folder.staging.isEmpty()) {
            // A swap that could not be put back holds the old set there.
            if (!folder.switched)
                QDir(folder.staging).removeRecursively();
            continue;
        }
        if (!folder.list.isEmpty())
            QFile::remove(folder.list);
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

void RunFileSet::restart() noexcept
{
    if (m_state == State::Writing || m_state == State::Prepared)
        discard();
    m_files.clear();
    m_folders.clear();
    m_id = newRunId();
    m_state = State::Writing;
}

void RunFileSet::tidyFolder(const QString& folderPath)
{
    const QString real = QFileInfo(folderPath).canonicalFilePath();
    const QString folder = real.isEmpty() ? QDir::cleanPath(QFileInfo(folderPath).absoluteFilePath()) : real;
    if (QFileInfo(folder).fileName().isEmpty())
        return;
    // A staged folder whose switch was prepared: its run was killed while
    // publishing; the set in it is whole, so the switch is made now. Any
    // other staged folder (a run killed while writing, or the old set a
    // switch put aside) goes.
    for (const QString& staging : stagingFoldersOf(folder)) {
        if (QFileInfo::exists(QDir(staging).filePath(kReadyName))) {
            const bool there = QFileInfo(folder).isDir();
            const int e = there ? exchange(staging, folder)
                                : (::rename(native(staging).constData(), native(folder).constData()) == 0 ? 0 : errno);
            if (e != 0)
                continue;   // left for a later run; this one writes beside it
            ::unlink(native(QDir(folder).filePath(kReadyName)).constData());
            if (!there)
                continue;
        }
        QDir(staging).removeRecursively();
    }
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // A complete list: its run was killed while publishing; every file it
    // names is whole, so its renames are done now.
    for (const QString& entry :
         dir.entryList({kListPrefix + u'*' + kListSuffix}, QDir::Files | QDir::Hidden, QDir::Name))
        if (entry.startsWith(kListPrefix))
            completeList(folder, entry);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isRunTemporary(entry))
            QFile::remove(dir.filePath(entry));
}

} // namespace volda::exportrun
