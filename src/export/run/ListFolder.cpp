#include "export/run/ListFolder.h"

#include <cerrno>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "export/run/RunLock.h"
#include "export/run/StagingCommon.h"
#include "export/run/SwapFolder.h"
#include "platform/fs/AtomicFileWriter.h"
#include "platform/fs/MountPoint.h"
#include "platform/fs/Protection.h"

namespace volda::exportrun {

using namespace staging;

namespace {

const char* const kMarkerSuffix = ".novo";

// Two names of one file (a marker and the name it was made for).
bool sameFile(const QString& a, const QString& b)
{
    const FileId id = fileIdOf(a);
    return id.valid() && id == fileIdOf(b);
}

// Removes a file; false (and `error` the reason) when it is still there.
bool removed(const QString& path, int& error)
{
    if (::unlink(native(path).constData()) == 0 || errno == ENOENT)
        return true;
    if (error == 0)
        error = errno;
    return false;
}

// A name of the old set that a file of the new set takes over: the same
// name, or the same entry under another case on a filesystem that does not
// tell case apart (a Windows share). Any other name leaves with the old set.
bool takenBySet(const QString& folder, const QStringList& setNames, const QString& name)
{
    if (setNames.contains(name))
        return true;
    for (const QString& setName : setNames)
        if (setName.compare(name, Qt::CaseInsensitive) == 0 && sameFile(in(folder, name), in(folder, setName)))
            return true;
    return false;
}

QStringList setNamesOf(const RenameList& list)
{
    QStringList names;
    for (const Rename& r : list.renames)
        if (!r.staged.isEmpty())
            names << r.final;
    return names;
}

// A user's file saved under a name of the set while the run went: it stays
// beside, under the first of "nome_2.ext", "nome_3.ext"... that neither the
// folder nor the set holds (case not told apart, as the court reads them).
// Throws when it cannot.
void keepUsersFile(const QString& folder, const QString& name, const QStringList& setNames, QStringList& notes)
{
    const QString kept = moveUnderFreeName(in(folder, name), folder, name, false, setNames);
    if (kept.isEmpty())
        throw cannotSwitch(folder, QStringLiteral("o arquivo %1, gravado durante a geração, não pôde ser mantido "
                                                  "com outro nome (%2)")
                                       .arg(name, fs::fileErrorReason(errno)));
    notes << QStringLiteral("O arquivo %1 foi gravado na pasta %2 durante a geração e não é dela: ele foi mantido "
                            "como %3.")
                 .arg(name, shown(folder), kept);
}

} // namespace

RenameList RenameList::read(const QString& path)
{
    QFile list;
    if (!fs::openByName(list, path, QIODevice::ReadOnly))
        return {};
    return parse(list.readAll());
}

RenameList RenameList::parse(const QByteArray& text)
{
    RenameList list;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0 || line.mid(tab + 1).trimmed().isEmpty())
            continue;
        const QStringList parts = line.split(u'\t');
        list.renames.push_back({parts.at(0), parts.at(1).trimmed(),
                                parts.size() > 2 && parts.at(2).trimmed() == u"1",
                                FileId::parse(parts.value(3).trimmed())});
    }
    return list;
}

QByteArray RenameList::text() const
{
    QByteArray text;
    for (const Rename& r : renames) {
        QString line = r.staged + u'\t' + r.final;
        if (!r.staged.isEmpty())
            line += r.hadFinal ? QStringLiteral("\t1") : QStringLiteral("\t0");
        if (r.finalId.valid())
            line += u'\t' + r.finalId.text();
        text += line.toUtf8() + '\n';
    }
    return text;
}

RenameList RenameList::rebuilt(const QString& folder, const QString& id)
{
    RenameList list;
    const QString mark = kStagedMark + id;
    std::map<QString, Rename> byFinal;
    for (const QString& entry : namesIn(folder)) {
        const qsizetype at = entry.indexOf(mark);
        if (!entry.startsWith(u'.') || at < 2)
            continue;
        const QString final = entry.mid(1, at - 1);
        const QString rest = entry.mid(at + mark.size());
        if (rest == u".del") {
            list.renames.push_back({QString(), final, true});
        } else if (rest == u".tmp" || rest == u".tmp.ant" || rest == QLatin1String(kMarkerSuffix)) {
            Rename& r = byFinal[final];
            r.staged = u'.' + final + mark + QStringLiteral(".tmp");
            r.final = final;
            r.hadFinal = r.hadFinal || rest == u".tmp.ant";
        }
    }
    for (const auto& [final, r] : byFinal)
        list.renames.push_back(r);
    return list;
}

ListFolder::ListFolder(QString court, QString list, QString id)
    : StagedFolder(std::move(court), std::move(id)), m_list(std::move(list))
{
}

QString ListFolder::stagedPathIn(const QString& folder, const QString& finalName, const QString& id)
{
    return hiddenName(folder, finalName, id, ".tmp");
}

QString ListFolder::stagedPath(const QString& finalPath) const
{
    const QFileInfo info(finalPath);
    return stagedPathIn(info.absolutePath(), info.fileName(), m_id);
}

QString ListFolder::listName() const
{
    return m_list.isEmpty() ? kListPrefix + m_id + kListSuffix : QFileInfo(m_list).fileName();
}

QString ListFolder::folderNow() const
{
    if (knowsContent()) {
        // Where the run's list is, or a set whole: the court folder's place
        // first; a renamed folder beside is found by the same evidence.
        if (isDirectory(m_court) && exists(in(m_court, listName())))
            return m_court;
        // The share's place with the share not mounted: the court folder
        // is not seen, whatever folder beside holds the run's list.
        if (m_mountPoint && isDirectory(m_court) && !fs::isMountPoint(m_court))
            return m_court;
        const QString parent = parentOf(m_court);
        for (const QString& entry : namesIn(parent)) {
            const QString path = in(parent, entry);
            if (path != m_court && !entry.contains(kStagedMark) && isDirectory(path)
                && exists(in(path, listName())))
                return path;
        }
        if (isDirectory(m_court) && provesASet(setsHeld(m_court, m_fresh, m_previous), m_fresh, m_previous))
            return m_court;
        const QString beside = besideHolding(m_court, m_fresh, m_previous);
        return beside.isEmpty() ? m_court : beside;
    }
    if (!m_courtId.valid() || idOf(m_court) == m_courtId)
        return m_court;
    const QString found = locate(m_court, m_courtId);
    return found.isEmpty() ? m_court : found;
}

const FileContent* ListFolder::freshOf(const QString& name) const
{
    for (const FileContent& c : m_fresh)
        if (c.name == name)
            return &c;
    return nullptr;
}

const FileContent* ListFolder::previousOf(const QString& name) const
{
    for (const FileContent& c : m_previous)
        if (c.name == name)
            return &c;
    return nullptr;
}

bool ListFolder::seenAt(const QString& folder) const
{
    if (!isDirectory(folder))
        return false;
    if (exists(in(folder, listName())))
        return true;
    // A mount point then, a plain folder now (a bind mount keeps the device).
    if (folder == m_court && m_mountPoint && !fs::isMountPoint(folder))
        return false;
    if (!m_courtId.valid() || idOf(folder).dev == m_courtId.dev || exists(in(folder, listName())))
        return true;
    return provesASet(setsHeld(folder, m_fresh, m_previous), m_fresh, m_previous);
}

bool ListFolder::freshWhole(const QString& folder) const
{
    for (const FileContent& c : m_fresh)
        if (!holdsContent(in(folder, c.name), c) && !holdsContent(stagedPathIn(folder, c.name, m_id), c))
            return false;
    return true;
}

bool ListFolder::previousWhole(const QString& folder) const
{
    for (const FileContent& c : m_previous) {
        const Rename r{QFileInfo(stagedPathIn(folder, c.name, m_id)).fileName(), c.name};
        if (!holdsContent(in(folder, c.name), c) && !holdsContent(asideOf(folder, r), c)
            && !holdsContent(droppedOf(folder, r), c))
            return false;
    }
    return true;
}

FolderSeen ListFolder::observe() const
{
    FolderSeen f;
    f.court = m_court;
    if (!knowsContent()) {
        // An older record: its identities and list, as they were read then.
        f.unseen = !unseen().isEmpty();
        try {
            checkWhole();
            f.switchable = true;
        } catch (const RunFileError&) {
        }
        f.previousBack = true;
        return f;
    }
    const QString at = folderNow();
    const bool list = exists(in(at, listName()));
    f.unseen = !isDirectory(at) || !seenAt(at);
    if (f.unseen)
        return f;
    const SetsHeld held = setsHeld(at, m_fresh, m_previous);
    f.published = holdsNew(held) && !m_fresh.empty();
    const bool fresh = freshWhole(at), previous = previousWhole(at);
    // A file of the set already renamed into place whose bytes are the
    // user's now, over a name an undo would give its earlier file back:
    // neither set is there.
    for (const FileContent& c : m_fresh) {
        const QString final = in(at, c.name);
        if (previousOf(c.name) && exists(final) && !exists(stagedPathIn(at, c.name, m_id))
            && !holdsContent(final, c) && !holdsContent(final, *previousOf(c.name)))
            f.edited = true;
    }
    // The list is the run's own proof that this folder is the one it staged.
    f.switchable = !f.published && fresh && list;
    f.previousBack = previous && !f.edited;
    return f;
}

QString ListFolder::asideOf(const QString& folder, const Rename& r) const
{
    return in(folder, r.staged) + QStringLiteral(".ant");
}

QString ListFolder::droppedOf(const QString& folder, const Rename& r) const
{
    return hiddenName(folder, r.final, m_id, ".del");
}

QString ListFolder::markerOf(const QString& folder, const Rename& r) const
{
    return hiddenName(folder, r.final, m_id, kMarkerSuffix);
}

bool ListFolder::renamedIn(const QString& folder, const Rename& r) const
{
    if (exists(in(folder, r.staged)))
        return false;
    if (const FileContent* c = freshOf(r.final))
        return holdsContent(in(folder, r.final), *c);
    if (exists(asideOf(folder, r)))
        return true;
    const QString marker = markerOf(folder, r);
    return exists(marker) ? sameFile(in(folder, r.final), marker) : !r.hadFinal && exists(in(folder, r.final));
}

bool ListFolder::prepare(const std::vector<StagedFile>& files, const std::vector<QString>& replaced)
{
    // Every rename must be possible: the folder takes new names, and no
    // file it replaces is held by its attributes.
    const QString probe = in(m_court, kStagedMark + m_id + QStringLiteral(".sonda"));
    const int fd = ::open(native(probe).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw cannotSwitch(m_court, fs::fileErrorReason(errno));
    ::close(fd);
    const QString moved = probe + QStringLiteral("2");
    const int renamed = ::rename(native(probe).constData(), native(moved).constData()) == 0 ? 0 : errno;
    ::unlink(native(renamed == 0 ? moved : probe).constData());
    if (renamed != 0)
        throw cannotSwitch(m_court, fs::fileErrorReason(renamed));
    RenameList list;
    QStringList setNames;
    for (const StagedFile& f : files) {
        if (isDirectory(f.finalPath))
            throw folderInTheWay(f.finalPath);
        setNames << QFileInfo(f.finalPath).fileName();
        // The file under the final name is told by its identity at the switch.
        list.renames.push_back({QFileInfo(f.stagedPath).fileName(), QFileInfo(f.finalPath).fileName(),
                                exists(f.finalPath), fileIdOf(f.finalPath)});
    }
    for (const QString& name : replaced) {
        const QString path = in(m_court, name);
        if (takenBySet(m_court, setNames, name) || !exists(path) || isDirectory(path))
            continue;
        list.renames.push_back({QString(), name});
    }
    // Both sets by their bytes, for a later run's resolution.
    m_fresh.clear();
    m_previous.clear();
    for (const Rename& r : list.renames) {
        if (!r.staged.isEmpty())
            if (const std::optional<FileContent> c = contentOf(in(m_court, r.staged), r.final))
                m_fresh.push_back(*c);
        if (r.staged.isEmpty() || r.hadFinal)
            if (const std::optional<FileContent> c = contentOf(in(m_court, r.final), r.final))
                m_previous.push_back(*c);
    }
    m_mountPoint = fs::isMountPoint(m_court);
    m_list = in(m_court, listName());
    writePublishing(m_list, list.text(), m_court);
    // Each new name's marker, on disk with the list (which names it for a
    // preparation that fails).
    for (const Rename& r : list.renames) {
        if (r.staged.isEmpty() || r.hadFinal)
            continue;
        const QString marker = markerOf(m_court, r);
        ::unlink(native(marker).constData());
        if (::link(native(in(m_court, r.staged)).constData(), native(marker).constData()) != 0) {
            const int e = errno;
            unprepare();
            throw cannotSwitch(m_court, fs::fileErrorReason(e));
        }
    }
    m_courtId = idOf(m_court);
    if (const int e = syncFolder(m_court); e != 0)
        throw cannotSwitch(m_court, fs::fileErrorReason(e));
    m_prepared = true;
    return true;
}

void ListFolder::unprepare() noexcept
{
    discard();
    m_prepared = false;
}

// Renames already made are passed over, so a later run completes a list a
// stop left half done. A file under a final name that is not the one the
// preparation found there (or one where there was none) is a user's, saved
// meanwhile: it stays under another name, said in `notes`. Throws naming
// the file and the reason.
void ListFolder::switchRenames(const RenameList& list, int& count, QStringList& notes)
{
    const QStringList setNames = setNamesOf(list);
    for (const Rename& r : list.renames) {
        const QString final = in(m_court, r.final);
        if (r.staged.isEmpty()) {
            if (!exists(final) || isDirectory(final))
                continue;
            step(count);
            if (::rename(native(final).constData(), native(droppedOf(m_court, r)).constData()) != 0)
                throw cannotSwitch(m_court, QStringLiteral("o arquivo %1 não pôde sair (%2)")
                                                .arg(r.final, fs::fileErrorReason(errno)));
            m_switched = true;
            continue;
        }
        const QString staged = in(m_court, r.staged);
        if (!exists(staged))
            continue;
        if (isDirectory(final))
            throw folderInTheWay(final);
        const QString aside = asideOf(m_court, r);
        const QString marker = markerOf(m_court, r);
        const FileContent* before = previousOf(r.final);
        const bool earlier = before ? holdsContent(final, *before)
                                    : r.hadFinal && (exists(aside) ? sameFile(final, aside)
                                                                   : !r.finalId.valid() || fileIdOf(final) == r.finalId);
        if (exists(final) && !earlier) {
            step(count);
            keepUsersFile(m_court, r.final, setNames, notes);
        }
        if (exists(final) && !exists(aside)) {
            step(count);
            if (::link(native(final).constData(), native(aside).constData()) != 0)
                throw cannotSwitch(m_court, QStringLiteral("o arquivo %1 não pôde ser guardado (%2)")
                                                .arg(r.final, fs::fileErrorReason(errno)));
        } else if (!exists(final) && !exists(aside) && !exists(marker)) {
            // A name left without a file: its marker, on disk before the rename.
            step(count);
            if (::link(native(staged).constData(), native(marker).constData()) != 0 || syncFolder(m_court) != 0)
                throw cannotSwitch(m_court, QStringLiteral("o arquivo %1 não pôde ser marcado (%2)")
                                                .arg(r.final, fs::fileErrorReason(errno)));
        }
        step(count);
        if (::rename(native(staged).constData(), native(final).constData()) != 0) {
            const int e = errno;
            ::unlink(native(aside).constData());
            throw RunFileError(QStringLiteral("Não foi possível publicar o arquivo %1: %2.")
                                   .arg(shown(final), fs::fileErrorReason(e)));
        }
        m_switched = true;
    }
    syncFolder(m_court);
}

// Puts back in `folder` the files a list switched.
ListFolder::UndoResult ListFolder::undoRenames(const QString& folder, const RenameList& list) noexcept
{
    UndoResult result;
    const auto failedIf = [&](bool failed) { result.failed = result.failed || failed; };
    for (auto it = list.renames.rbegin(); it != list.renames.rend(); ++it) {
        const Rename& r = *it;
        const QString final = in(folder, r.final);
        if (r.staged.isEmpty()) {
            const QString dropped = droppedOf(folder, r);
            failedIf(exists(dropped) && ::rename(native(dropped).constData(), native(final).constData()) != 0);
            continue;
        }
        const QString staged = in(folder, r.staged);
        const QString aside = asideOf(folder, r);
        const QString marker = markerOf(folder, r);
        int error = 0;
        if (exists(staged)) {
            failedIf(!removed(aside, error));   // never switched
            continue;
        }
        // Switched: the earlier file back over the new one, or the new one
        // (that very file: a user's file saved there since stays) out of the
        // way when the name had none. A name that had a file and kept no
        // earlier one was never switched (its staged file was lost): the
        // earlier file stays, when it is still the one the list found.
        const FileContent* fresh = freshOf(r.final);
        const FileContent* before = previousOf(r.final);
        if (exists(aside))
            failedIf(::rename(native(aside).constData(), native(final).constData()) != 0);
        else if (fresh && !before) {
            // A new name: its file goes where it is the run's, by its bytes.
            if (holdsContent(final, *fresh))
                failedIf(!removed(final, error));
        } else if (fresh && before) {
            if (!holdsContent(final, *before) && holdsContent(final, *fresh))
                result.notBack << r.final;
        } else if (exists(marker))
            failedIf(sameFile(final, marker) && !removed(final, error));
        else if (!r.hadFinal && exists(final))
            failedIf(::rename(native(final).constData(), native(staged).constData()) != 0);   // an older list
        else if (r.hadFinal && r.finalId.valid() && exists(final) && fileIdOf(final) != r.finalId)
            result.notBack << r.final;
    }
    syncFolder(folder);
    return result;
}

// Whether every rename of a list was made (a switch that was completed).
bool ListFolder::allSwitched(const RenameList& list) const
{
    for (const Rename& r : list.renames) {
        if (r.staged.isEmpty() ? exists(in(m_court, r.final)) && !isDirectory(in(m_court, r.final))
                                     && !exists(droppedOf(m_court, r))
                               : exists(in(m_court, r.staged)))
            return false;
    }
    return true;
}

bool ListFolder::drop(const QString& folder, const RenameList& list) noexcept
{
    // The list first: while it is there, its earlier files tell what was renamed.
    int error = 0;
    bool gone = removed(in(folder, listName()), error);
    for (const Rename& r : list.renames) {
        if (r.staged.isEmpty()) {
            gone = removed(droppedOf(folder, r), error) && gone;
            continue;
        }
        gone = removed(asideOf(folder, r), error) && gone;
        gone = removed(markerOf(folder, r), error) && gone;
    }
    syncFolder(folder);
    return gone;
}

void ListFolder::commit()
{
    int count = 100;   // the commit's steps follow the preparation's
    switchRenames(RenameList::read(m_list), count, m_notes);
}

void ListFolder::undo() noexcept
{
    if (!m_list.isEmpty() && !undoRenames(m_court, RenameList::read(m_list)).failed)
        m_switched = false;
}

void ListFolder::finish() noexcept
{
    if (!m_prepared)
        return;
    if (!m_list.isEmpty())
        drop(m_court, RenameList::read(m_list));
    m_prepared = false;
}

void ListFolder::discard() noexcept
{
    if (m_list.isEmpty())
        return;
    // An unswitched list: its markers, then the list.
    for (const Rename& r : RenameList::read(m_list).renames)
        if (!r.staged.isEmpty())
            ::unlink(native(markerOf(m_court, r)).constData());
    ::unlink(native(m_list).constData());
    m_list.clear();
}

QString ListFolder::recordLine() const
{
    Manifest sets;
    sets.present = true;
    sets.id = m_id;
    sets.fresh = m_fresh;
    sets.previous = m_previous;
    sets.mountPoint = m_mountPoint;
    return staging::recordLine(
        {QStringLiteral("lista"), m_court, m_list, m_courtId.text(), QString::fromUtf8(sets.text())});
}

void ListFolder::checkWhole() const
{
    const QString at = folderNow();
    if (knowsContent()) {
        if (at != m_court && exists(in(m_court, listName())))
            return;
        if (!exists(in(at, listName())) && !holdsNew(setsHeld(at, m_fresh, m_previous)))
            throw cannotSwitch(m_court, lostCause());
        for (const FileContent& c : m_fresh) {
            const QString staged = stagedPathIn(at, c.name, m_id);
            if (!holdsContent(in(at, c.name), c) && !holdsContent(staged, c))
                throw cannotSwitch(m_court, QStringLiteral("o arquivo %1 preparado para a troca não existe mais ou "
                                                           "foi alterado")
                                                .arg(shown(c.name)));
        }
        return;
    }
    // The set's move into the court folder made again had begun.
    if (at != m_court && exists(in(m_court, listName())))
        return;
    const QString list = in(at, listName());
    if (!exists(list))
        throw cannotSwitch(m_court, lostCause());
    // A staged name gone without its rename: no earlier file kept aside
    // where there was one, or not the run's file under the final name.
    for (const Rename& r : RenameList::read(list).renames)
        if (!r.staged.isEmpty() && !exists(in(at, r.staged)) && !renamedIn(at, r))
            throw cannotSwitch(m_court,
                               QStringLiteral("o arquivo %1 preparado para a troca não existe mais").arg(r.final));
}

bool ListFolder::complete(int& count, QStringList& notes)
{
    if (const QString at = folderNow(); at != m_court) {
        completeMoved(at, count, notes);
        return true;
    }
    switchRenames(RenameList::read(in(m_court, listName())), count, notes);
    return m_switched;
}

// The court folder renamed while the run was stopped: as the swap does, the
// folder is made again under its name holding the run's set, and the user's
// files of the renamed one as hard links; the renamed folder keeps the
// previous files and nothing of the run. A copy of the list in the new
// folder says the move began (a stop is completed from there).
void ListFolder::completeMoved(const QString& renamed, int& count, QStringList& notes)
{
    const QString copy = in(m_court, listName());
    const QString own = in(renamed, listName());
    const RenameList list = RenameList::read(exists(own) ? own : copy);
    const QStringList setNames = setNamesOf(list);
    step(count);
    const bool made = !isDirectory(m_court);
    if (made) {
        struct stat st {};
        if (!isDirectory(parentOf(m_court)) || ::stat(native(renamed).constData(), &st) != 0
            || ::mkdir(native(m_court).constData(), 0700) != 0)
            throw cannotSwitch(m_court, fs::fileErrorReason(isDirectory(parentOf(m_court)) ? errno : ENOENT));
        if (::chown(native(m_court).constData(), st.st_uid, st.st_gid) != 0) {
            // Another user's folder: this one's owner stays.
        }
        ::chmod(native(m_court).constData(), st.st_mode & 07777);
    }
    writePublishing(copy, list.text(), m_court);
    for (const Rename& r : list.renames) {
        if (r.staged.isEmpty())
            continue;
        const QString staged = in(renamed, r.staged);
        const QString from = exists(staged) ? staged : renamedIn(renamed, r) ? in(renamed, r.final) : QString();
        const QString to = in(m_court, r.final);
        const FileContent* fresh = freshOf(r.final);
        if (from.isEmpty() || sameFile(from, to) || (fresh && holdsContent(to, *fresh)))
            continue;
        if (exists(to)) {
            step(count);
            keepUsersFile(m_court, r.final, setNames, notes);
        }
        step(count);
        if (::link(native(from).constData(), native(to).constData()) != 0)
            throw cannotSwitch(m_court, QStringLiteral("o arquivo %1 não pôde ser publicado (%2)")
                                            .arg(r.final, fs::fileErrorReason(errno)));
    }
    // The user's files, as the swap carries them; one that cannot be
    // linked stays in the renamed folder.
    const QStringList courtNames = namesIn(m_court);
    for (const QString& entry : namesIn(renamed)) {
        const QString path = in(renamed, entry);
        if (isRunOwn(entry) || isDirectory(path) || containsName(setNames, entry) || containsName(courtNames, entry))
            continue;
        bool dropped = false;
        for (const Rename& r : list.renames)
            dropped = dropped || (r.staged.isEmpty() && r.final == entry);
        if (dropped)
            continue;
        step(count);
        ::link(native(path).constData(), native(in(m_court, entry)).constData());
    }
    syncFolder(m_court);
    syncFolder(parentOf(m_court));
    step(count);
    const UndoResult undone = undoRenames(renamed, list);
    int error = 0;
    bool clean = !undone.failed;
    for (const Rename& r : list.renames)
        if (!r.staged.isEmpty())
            clean = removed(in(renamed, r.staged), error) && clean;
    clean = drop(renamed, list) && clean;
    RunLock::removeStale(renamed);
    if (made)
        notes << QStringLiteral("A pasta %1 foi renomeada para %2, que mantém os arquivos anteriores: %1 foi criada "
                                "de novo com os arquivos desta geração.")
                     .arg(shown(m_court), shown(renamed));
    else
        notes << QStringLiteral("A pasta %1 foi renomeada para %2, que mantém os arquivos anteriores: os arquivos "
                                "desta geração foram publicados na nova pasta %1.")
                     .arg(shown(m_court), shown(renamed));
    if (!clean)
        notes << QStringLiteral("Arquivos temporários desta geração ficaram em %1 (%2) e podem ser apagados.")
                     .arg(shown(renamed), fs::fileErrorReason(error));
}

bool ListFolder::settle(QStringList& notes)
{
    // The list of the court folder, and one a folder renamed since keeps.
    const QString at = folderNow();
    const bool renamedWithList = at != m_court && exists(in(at, listName()));
    for (const QString& folder : {m_court, at})
        if (exists(in(folder, listName())))
            drop(folder, RenameList::read(in(folder, listName())));
    if (at != m_court)
        RunLock::removeStale(at);
    if (renamedWithList) {
        // Renamed once every rename was made: it keeps the run's set.
        notes << QStringLiteral("A pasta %1 foi renomeada para %2 depois de receber os arquivos desta geração: %2 os "
                                "mantém.")
                     .arg(shown(m_court), shown(at));
    }
    return true;
}

QString ListFolder::unseen() const
{
    if (knowsContent())
        return observe().unseen ? unseenCause(m_court) : QString();
    if (isDirectory(m_court) || !locate(m_court, m_courtId).isEmpty())
        return {};
    return unseenCause(m_court);
}

bool ListFolder::undoRecorded(int& count, QStringList& notes)
{
    const QString at = folderNow();
    const QString own = in(at, listName());
    const RenameList list = exists(own) ? RenameList::read(own) : RenameList::rebuilt(at, m_id);
    step(count);
    int error = 0;
    bool clean = true;
    // A move into the court folder made again that had begun: the run's
    // files there go (those that are its own, by their identity).
    if (const QString copy = in(m_court, listName()); at != m_court && exists(copy)) {
        for (const Rename& r : list.renames) {
            if (r.staged.isEmpty())
                continue;
            const QString staged = in(at, r.staged);
            const QString from = exists(staged) ? staged : renamedIn(at, r) ? in(at, r.final) : QString();
            const FileContent* fresh = freshOf(r.final);
            if (!from.isEmpty()
                && (sameFile(from, in(m_court, r.final)) || (fresh && holdsContent(in(m_court, r.final), *fresh))))
                clean = removed(in(m_court, r.final), error) && clean;
        }
        clean = removed(copy, error) && clean;
    }
    const UndoResult undone = undoRenames(at, list);
    if (undone.failed)
        clean = false;
    for (const Rename& r : list.renames)
        if (!r.staged.isEmpty())
            clean = removed(in(at, r.staged), error) && clean;
    clean = clean && drop(at, list);
    if (!clean)
        throw cannotUndo(at, fs::isChangeProtected(at) ? heldCause()
                             : error != 0               ? fs::fileErrorReason(error)
                                                        : QStringLiteral("um arquivo não pôde ser renomeado"));
    if (at != m_court) {
        RunLock::removeStale(at);
        notes << QStringLiteral("A pasta %1 foi renomeada para %2, que mantém os arquivos anteriores.")
                     .arg(shown(m_court), shown(at));
        return false;
    }
    if (!undone.notBack.isEmpty()) {
        notes << QStringLiteral("A pasta %1 mantém %2 desta geração, pois os anteriores não existem mais.")
                     .arg(shown(m_court), undone.notBack.join(QStringLiteral(", ")));
        return false;
    }
    // Said to hold the previous files only where it does (not of a folder
    // emptied or made again).
    if (knowsContent())
        return provesASet(setsHeld(m_court, {}, m_previous), {}, m_previous);
    return true;
}

void ListFolder::tidy(const QString& folder, const std::function<bool(const QString&)>& waits)
{
    // One whose renames were all made was switched; any other is undone
    // (the earlier files back).
    for (const QString& entry : namesIn(folder)) {
        if (!entry.startsWith(kListPrefix) || !entry.endsWith(kListSuffix) || isDirectory(in(folder, entry)))
            continue;
        const QString id = runOfName(entry);
        if (waits(id))
            continue;
        ListFolder list(folder, in(folder, entry), id);
        const RenameList renames = RenameList::read(in(folder, entry));
        if (!list.allSwitched(renames))
            list.undoRenames(folder, renames);
        list.drop(folder, renames);
    }
}

} // namespace volda::exportrun
