#include "export/run/RunFileSet.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "export/run/ListFolder.h"
#include "export/run/RunErrors.h"
#include "export/run/RunLock.h"
#include "export/run/StagingCommon.h"
#include "export/run/SwapFolder.h"
#include "platform/fs/AtomicFileWriter.h"
#include "platform/fs/Protection.h"

namespace volda::exportrun {

using namespace staging;

namespace {

bool g_exchangeRefused = false;

// The run's name; its last part names its database, so that a run of
// another database (another exercise) leaves what this one left alone.
QString newRunId(const QString& database)
{
    static std::atomic<unsigned> counter{0};
    QString id = QStringLiteral("%1-%2-%3")
                     .arg(::getpid())
                     .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
                     .arg(QString::number(QRandomGenerator::global()->generate() ^ ++counter, 36));
    if (!database.isEmpty())
        id += QStringLiteral("-b") + database;
    return id;
}

// A run's record: its name and one staged folder per line of its switch.
struct Recorded {
    QString id;
    std::vector<std::unique_ptr<StagedFolder>> folders;
    QStringList plainFolders;   // "pasta" lines: the folders of a run not yet staged
    QString unreadable;         // the first line that does not read, when one does not
};

// The record's fields escaped (any path round-trips) since this line
// heads it; an older record splits its lines on tabs as they stand.
const QString kFormatLine = QStringLiteral("formato\t2");

Recorded parseRecord(const QString& record)
{
    Recorded r;
    const QStringList lines = record.split(u'\n', Qt::SkipEmptyParts);
    const bool escaped = lines.contains(kFormatLine);
    std::vector<QStringList> parsed;
    for (const QString& line : lines) {
        std::optional<QStringList> fields = escaped ? recordFields(line) : std::optional(line.split(u'\t'));
        if (!fields || fields->isEmpty()) {
            if (r.unreadable.isEmpty())
                r.unreadable = line;
            continue;
        }
        const QString& kind = fields->first();
        const bool known = (kind == u"run" && fields->size() == 2) || (kind == u"pasta" && fields->size() == 2)
                           || (kind == u"fase" && fields->size() == 2) || (kind == u"formato" && fields->size() == 2)
                           || (kind == u"marcou" && fields->size() == 2)
                           || (kind == u"liberou" && fields->size() == 2)
                           || kind == u"troca" || kind == u"lista";
        if (!known && r.unreadable.isEmpty())
            r.unreadable = line;
        if (kind == u"run" && fields->size() == 2)
            r.id = fields->at(1);
        else if (kind == u"pasta" && fields->size() == 2)
            r.plainFolders << fields->at(1);
        else if (kind == u"troca" || kind == u"lista")
            parsed.push_back(*fields);
    }
    for (const QStringList& fields : parsed) {
        if (std::unique_ptr<StagedFolder> f = StagedFolder::fromRecordFields(fields, r.id))
            r.folders.push_back(std::move(f));
        else if (r.unreadable.isEmpty())
            r.unreadable = recordLine(fields);
    }
    if (r.id.isEmpty() && r.unreadable.isEmpty())
        r.unreadable = QStringLiteral("(sem a linha da geração)");
    return r;
}

} // namespace

RunFileSet::RunFileSet() : m_id(newRunId({})) {}

void RunFileSet::setDatabase(const QString& tag)
{
    m_database = tag;
    restart();
}

RunFileSet::~RunFileSet()
{
    if (m_state == State::Writing || m_state == State::Prepared)
        discard();
}

void RunFileSet::setPublishHook(PublishHook hook)
{
    staging::setPublishHook(hook);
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
    const QString real = fs::canonicalName(key);
    const QString path = real.isEmpty() ? key : real;
    const QString staging =
        g_exchangeRefused || real.isEmpty() || real == u"/" ? QString() : SwapFolder::makeStaging(real, m_id);
    if (staging.isEmpty())
        folder.staged = std::make_unique<ListFolder>(path, QString(), m_id);
    else
        folder.staged = std::make_unique<SwapFolder>(path, staging, m_id);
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
    File f;
    f.finalPath = finalPath;
    f.folderKey = folder.key;
    f.stagedPath = folder.staged->stagedPath(finalPath);
    m_files.push_back(f);
    m_reader.readSoon(finalPath);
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

void RunFileSet::written(const QString& finalPath)
{
    if (m_state != State::Writing)
        return;
    for (const File& f : m_files)
        if (f.finalPath == finalPath)
            m_reader.readSoon(f.stagedPath);
}

void RunFileSet::settleReads()
{
    m_reader.drain();
}

void RunFileSet::replaces(const QString& finalPath)
{
    Folder& folder = folderOf(finalPath);
    const QString name = QFileInfo(finalPath).fileName();
    // Names are told apart by case here: two of them are two files.
    if (std::find(folder.replaced.begin(), folder.replaced.end(), name) == folder.replaced.end())
        folder.replaced.push_back(name);
    if (m_state == State::Writing)
        m_reader.readSoon(finalPath);
}

std::vector<RunFileSet::File*> RunFileSet::filesOf(const Folder& folder)
{
    // Only files that were written whole take part; a writer that failed
    // left no staged file.
    std::vector<File*> files;
    for (File& f : m_files)
        if (f.folderKey == folder.key && exists(f.stagedPath))
            files.push_back(&f);
    return files;
}

std::vector<StagedFile> RunFileSet::stagedFilesOf(const Folder& folder)
{
    std::vector<StagedFile> files;
    for (const File* f : filesOf(folder))
        files.push_back({f->stagedPath, f->finalPath});
    return files;
}

void RunFileSet::stageInPlace(Folder& folder)
{
    const QString court = folder.staged->court();
    for (File* file : filesOf(folder)) {
        File& f = *file;
        const QString inPlace = ListFolder::stagedPathIn(court, QFileInfo(f.finalPath).fileName(), m_id);
        if (::rename(native(f.stagedPath).constData(), native(inPlace).constData()) != 0)
            throw cannotSwitch(court, fs::fileErrorReason(errno));
        f.stagedPath = inPlace;
    }
    // Files that no longer exist (a writer that failed) point in place too.
    for (File& f : m_files)
        if (f.folderKey == folder.key)
            f.stagedPath = ListFolder::stagedPathIn(court, QFileInfo(f.finalPath).fileName(), m_id);
    folder.staged->discard();
    folder.staged = std::make_unique<ListFolder>(court, QString(), m_id);
}

void RunFileSet::prepare()
{
    if (m_state != State::Writing)
        return;
    // What the reader has not read yet is read here, both threads at it.
    m_reader.drain();
    int count = 0;
    std::vector<Folder*> prepared;
    try {
        for (auto& [key, folder] : m_folders) {
            step(count);
            const std::vector<StagedFile> files = stagedFilesOf(folder);
            if (files.empty() && folder.replaced.empty())
                continue;
            const QString& court = folder.staged->court();
            // A folder held by its attributes can be neither swapped nor written.
            if (fs::isChangeProtected(court))
                throw cannotSwitch(court, heldCause());
            QStringList names;
            for (const StagedFile& f : files)
                names << QFileInfo(f.finalPath).fileName();
            const QStringList replaced(folder.replaced.begin(), folder.replaced.end());
            for (const QString& entry : namesIn(court)) {
                const QString path = in(court, entry);
                const bool leaves = containsName(names, entry) || containsName(replaced, entry);
                if (containsName(names, entry) && isDirectory(path))
                    throw folderInTheWay(path);
                // A file of the old set that its attributes hold can leave
                // the folder neither by a rename nor with the old folder.
                if (leaves && !isDirectory(path) && fs::isChangeProtected(path))
                    throw cannotSwitch(court, QStringLiteral("o arquivo %1 está protegido contra alteração "
                                                             "(atributo imutável ou somente acréscimo)")
                                                  .arg(shown(entry)));
            }
            if (!folder.staged->prepare(files, folder.replaced)) {
                stageInPlace(folder);
                folder.staged->prepare(stagedFilesOf(folder), folder.replaced);
            }
            prepared.push_back(&folder);
        }
    } catch (...) {
        for (Folder* folder : prepared)
            folder->staged->unprepare();
        throw;
    }
    m_state = State::Prepared;
}

QString RunFileSet::switchRecord() const
{
    QString text = kFormatLine + u'\n' + recordLine({QStringLiteral("run"), m_id}) + u'\n';
    for (const auto& [key, folder] : m_folders)
        if (folder.staged->isPrepared())
            text += folder.staged->recordLine() + u'\n';
    return text;
}

void RunFileSet::commit(OnFailure onFailure)
{
    if (m_state != State::Prepared)
        return;
    std::vector<StagedFolder*> done;
    for (auto& [key, folder] : m_folders) {
        StagedFolder& staged = *folder.staged;
        try {
            if (staged.isPrepared())
                staged.commit();
        } catch (const RunFileError& e) {
            if (onFailure == OnFailure::KeepForNextRun) {
                m_state = State::LeftForNextRun;
                bool partly = staged.isSwitched();
                for (StagedFolder* d : done)
                    partly = partly || d->isSwitched();
                throw RunFileError(e.message(), !partly);
            }
            staged.undo();
            for (auto it = done.rbegin(); it != done.rend(); ++it)
                (*it)->undo();
            bool kept = !staged.isSwitched();
            for (StagedFolder* d : done)
                kept = kept && !d->isSwitched();
            // The run's files stay staged for the caller's discard (and its rows).
            throw RunFileError(e.message(), kept);
        }
        done.push_back(&staged);
    }
    m_state = State::Published;
    // Every folder switched: the old folders go (until then a failure in a
    // later folder could still swap an earlier one back).
    for (auto& [key, folder] : m_folders) {
        m_said << folder.staged->notes();
        folder.staged->dropOld(m_said);
    }
}

void RunFileSet::finish() noexcept
{
    if (m_state != State::Published)
        return;
    for (auto& [key, folder] : m_folders)
        folder.staged->finish();
}

void RunFileSet::publish()
{
    prepare();
    commit(OnFailure::Undo);
    finish();
}

void RunFileSet::discard() noexcept
{
    // No file of the run is read once it is given up.
    m_reader.cancel();
    if (m_state == State::Published || m_state == State::LeftForNextRun)
        return;
    for (auto& [key, folder] : m_folders)
        folder.staged->discard();
    for (const File& f : m_files) {
        ::unlink(native(f.stagedPath).constData());
        // A document or file body still being written beside it.
        const QFileInfo info(f.stagedPath);
        const QString dir = info.absolutePath();
        for (const QString& entry : namesIn(dir))
            if (entry.contains(info.fileName()) && !isDirectory(in(dir, entry)))
                ::unlink(native(in(dir, entry)).constData());
    }
    m_files.clear();
    m_folders.clear();
    m_said.clear();
    m_id = newRunId(m_database);
    m_state = State::Writing;
}

void RunFileSet::leaveForNextRun() noexcept
{
    m_reader.cancel();
    m_state = State::LeftForNextRun;
}

void RunFileSet::undoneByRecord() noexcept
{
    // The record put the folders back: nothing of the switch is this run's
    // any more, and its files are staged in place from here on.
    for (auto& [key, folder] : m_folders)
        folder.staged = std::make_unique<ListFolder>(folder.staged->court(), QString(), m_id);
    m_state = State::Writing;
}

void RunFileSet::restart() noexcept
{
    m_reader.cancel();
    if (m_state == State::Writing || m_state == State::Prepared)
        discard();
    m_files.clear();
    m_folders.clear();
    m_said.clear();
    m_id = newRunId(m_database);
    m_state = State::Writing;
}

std::vector<FolderSeen> RunFileSet::observe(const QString& record)
{
    std::vector<FolderSeen> seen;
    for (const auto& f : parseRecord(record).folders)
        seen.push_back(f->observe());
    return seen;
}

QStringList RunFileSet::unseenFolders(const QString& record)
{
    QStringList unseen;
    for (const auto& f : parseRecord(record).folders)
        if (const QString why = f->unseen(); !why.isEmpty())
            unseen << why;
    return unseen;
}

bool RunFileSet::resolve(const QString& record, Resolution how, QStringList* notes, QStringList* back)
{
    const Recorded recorded = parseRecord(record);
    QStringList said;
    int count = 200;
    bool now = false;
    if (how == Resolution::Complete) {
        for (const auto& f : recorded.folders)
            f->checkWhole();
        for (const auto& f : recorded.folders)
            now = f->complete(count, said) || now;
    } else {
        QStringList notBack;
        for (auto it = recorded.folders.rbegin(); it != recorded.folders.rend(); ++it) {
            try {
                if ((*it)->undoRecorded(count, said) && back)
                    *back << (*it)->court();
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
    QStringList said;
    bool whole = true;
    for (const auto& f : parseRecord(record).folders)
        whole = f->settle(said) && whole;
    if (notes)
        *notes << said;
    return whole;
}

QStringList RunFileSet::foldersOf(const QString& record)
{
    QStringList folders;
    for (const auto& f : parseRecord(record).folders)
        folders << f->court();
    if (folders.isEmpty())
        folders = parseRecord(record).plainFolders;
    return folders;
}

QString RunFileSet::startRecord(const QString& runId, const QStringList& folders)
{
    QString text = kFormatLine + u'\n' + recordLine({QStringLiteral("run"), runId}) + u'\n';
    for (const QString& folder : folders)
        if (!folder.isEmpty())
            text += recordLine({QStringLiteral("pasta"), folder}) + u'\n';
    return text;
}

QString RunFileSet::unreadable(const QString& record)
{
    return parseRecord(record).unreadable;
}

QStringList RunFileSet::foldersWithTracesOf(const QString& record)
{
    const QString id = runOf(record);
    QStringList touched;
    if (id.isEmpty())
        return touched;
    const QString mark = kStagedMark + id;
    for (const QString& folder : foldersOf(record)) {
        bool traces = false;
        for (const QString& entry : namesIn(parentOf(folder)))
            traces = traces || (entry.startsWith(u'.' + QFileInfo(folder).fileName() + mark));
        for (const QString& entry : namesIn(folder))
            traces = traces || entry.contains(mark) || runOfName(entry) == id;
        if (traces)
            touched << folder;
    }
    return touched;
}

bool RunFileSet::switches(const QString& record)
{
    return !parseRecord(record).folders.empty();
}

QString RunFileSet::runOf(const QString& record)
{
    return parseRecord(record).id;
}

QStringList RunFileSet::tidyFolder(const QString& folderPath,
                                   const std::function<bool(const QString& runId)>& recorded)
{
    const auto waits = [&](const QString& id) { return !id.isEmpty() && recorded && recorded(id); };
    const QString real = fs::canonicalName(folderPath);
    const QString folder = real.isEmpty() ? QDir::cleanPath(QFileInfo(folderPath).absoluteFilePath()) : real;
    if (QFileInfo(folder).fileName().isEmpty())
        return {};
    const QStringList notes = SwapFolder::tidy(folder, waits);
    if (!fs::isDirectoryAt(folder))
        return notes;
    ListFolder::tidy(folder, waits);
    // (The manifest names its run inside: it went above unless its run waits.)
    for (const QString& entry : namesIn(folder))
        if (entry != Manifest::fileName() && isRunTemporary(entry) && !waits(runOfName(entry))
            && !isDirectory(in(folder, entry)))
            ::unlink(native(in(folder, entry)).constData());
    RunLock::removeStale(folder);
    syncFolder(folder);
    return notes;
}

} // namespace volda::exportrun
