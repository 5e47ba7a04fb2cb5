#include "export/run/ListFolder.h"

#include <cerrno>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "export/run/StagingCommon.h"
#include "platform/fs/AtomicFileWriter.h"

namespace volda::exportrun {

using namespace staging;

namespace {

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

} // namespace

RenameList RenameList::read(const QString& path)
{
    QFile list(path);
    if (!list.open(QIODevice::ReadOnly))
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
        list.renames.push_back(
            {parts.at(0), parts.at(1).trimmed(), parts.size() > 2 && parts.at(2).trimmed() == u"1"});
    }
    return list;
}

QByteArray RenameList::text() const
{
    QByteArray text;
    for (const Rename& r : renames) {
        if (r.staged.isEmpty())
            text += (u'\t' + r.final).toUtf8() + '\n';
        else
            text += (r.staged + u'\t' + r.final + (r.hadFinal ? QStringLiteral("\t1") : QStringLiteral("\t0")))
                        .toUtf8()
                    + '\n';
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
        } else if (rest == u".tmp" || rest == u".tmp.ant") {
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

QString ListFolder::asideOf(const Rename& r) const
{
    return in(m_court, r.staged) + QStringLiteral(".ant");
}

QString ListFolder::droppedOf(const Rename& r) const
{
    return in(m_court, u'.' + r.final + kStagedMark + m_id + QStringLiteral(".del"));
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
        list.renames.push_back(
            {QFileInfo(f.stagedPath).fileName(), QFileInfo(f.finalPath).fileName(), exists(f.finalPath)});
    }
    for (const QString& name : replaced) {
        const QString path = in(m_court, name);
        if (takenBySet(m_court, setNames, name) || !exists(path) || isDirectory(path))
            continue;
        list.renames.push_back({QString(), name});
    }
    const QString path = in(m_court, kListPrefix + m_id + kListSuffix);
    writePublishing(path, list.text(), m_court);
    m_list = path;
    m_courtId = idOf(m_court);
    if (const int e = syncFolder(m_court); e != 0)
        throw cannotSwitch(m_court, fs::fileErrorReason(e));
    m_prepared = true;
    return true;
}

void ListFolder::unprepare() noexcept
{
    if (!m_list.isEmpty())
        ::unlink(native(m_list).constData());
    m_list.clear();
    m_prepared = false;
}

// Renames already made are passed over, so a later run completes a list a
// stop left half done. Throws naming the file and the reason.
void ListFolder::switchRenames(const RenameList& list, int& count)
{
    for (const Rename& r : list.renames) {
        const QString final = in(m_court, r.final);
        if (r.staged.isEmpty()) {
            if (!exists(final) || isDirectory(final))
                continue;
            step(count);
            if (::rename(native(final).constData(), native(droppedOf(r)).constData()) != 0)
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
        const QString aside = asideOf(r);
        if (exists(final) && !exists(aside)) {
            step(count);
            if (::link(native(final).constData(), native(aside).constData()) != 0)
                throw cannotSwitch(m_court, QStringLiteral("o arquivo %1 não pôde ser guardado (%2)")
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

// Puts back the files a list switched; true when every earlier file is back.
bool ListFolder::undoRenames(const RenameList& list) noexcept
{
    bool whole = true;
    for (auto it = list.renames.rbegin(); it != list.renames.rend(); ++it) {
        const Rename& r = *it;
        const QString final = in(m_court, r.final);
        if (r.staged.isEmpty()) {
            const QString dropped = droppedOf(r);
            if (exists(dropped) && ::rename(native(dropped).constData(), native(final).constData()) != 0)
                whole = false;
            continue;
        }
        const QString staged = in(m_court, r.staged);
        const QString aside = asideOf(r);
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
    syncFolder(m_court);
    return whole;
}

// Whether every rename of a list was made (a switch that was completed).
bool ListFolder::allSwitched(const RenameList& list) const
{
    for (const Rename& r : list.renames) {
        if (r.staged.isEmpty() ? exists(in(m_court, r.final)) && !isDirectory(in(m_court, r.final))
                                     && !exists(droppedOf(r))
                               : exists(in(m_court, r.staged)))
            return false;
    }
    return true;
}

// Removes the list and the earlier files it kept.
void ListFolder::drop(const RenameList& list) noexcept
{
    // The list first: while it is there, its earlier files tell what was renamed.
    ::unlink(native(m_list).constData());
    for (const Rename& r : list.renames) {
        const QString kept = r.staged.isEmpty() ? droppedOf(r) : asideOf(r);
        if (exists(kept))
            ::unlink(native(kept).constData());
    }
    syncFolder(m_court);
}

void ListFolder::commit()
{
    int count = 100;   // the commit's steps follow the preparation's
    switchRenames(RenameList::read(m_list), count);
}

void ListFolder::undo() noexcept
{
    if (!m_list.isEmpty() && undoRenames(RenameList::read(m_list)))
        m_switched = false;
}

void ListFolder::finish() noexcept
{
    if (!m_prepared)
        return;
    if (!m_list.isEmpty())
        drop(RenameList::read(m_list));
    m_prepared = false;
}

void ListFolder::discard() noexcept
{
    if (!m_list.isEmpty())
        ::unlink(native(m_list).constData());
    m_list.clear();
}

QString ListFolder::recordLine() const
{
    return staging::recordLine({QStringLiteral("lista"), m_court, m_list, m_courtId.text()});
}

void ListFolder::checkWhole() const
{
    if (!exists(m_list))
        throw cannotSwitch(m_court, lostCause());
    // A staged name gone without its rename: no earlier file kept aside
    // where there was one, or no file under the final name.
    for (const Rename& r : RenameList::read(m_list).renames)
        if (!r.staged.isEmpty() && !exists(in(m_court, r.staged)) && !exists(asideOf(r))
            && (r.hadFinal || !exists(in(m_court, r.final))))
            throw cannotSwitch(m_court,
                               QStringLiteral("o arquivo %1 preparado para a troca não existe mais").arg(r.final));
}

bool ListFolder::complete(int& count, QStringList&)
{
    switchRenames(RenameList::read(m_list), count);
    return m_switched;
}

bool ListFolder::settle(QStringList&)
{
    if (exists(m_list))
        drop(RenameList::read(m_list));
    return true;
}

QString ListFolder::unseen() const
{
    if (isDirectory(m_court) || !locate(m_court, m_courtId).isEmpty())
        return {};
    return unseenCause(m_court);
}

bool ListFolder::undoRecorded(int& count, QStringList&)
{
    const RenameList list = exists(m_list) ? RenameList::read(m_list) : RenameList::rebuilt(m_court, m_id);
    step(count);
    if (!undoRenames(list))
        throw cannotUndo(m_court, QStringLiteral("um arquivo não pôde ser renomeado"));
    for (const Rename& r : list.renames)
        if (!r.staged.isEmpty())
            ::unlink(native(in(m_court, r.staged)).constData());
    ::unlink(native(m_list).constData());
    syncFolder(m_court);
    return true;
}

void ListFolder::tidy(const QString& folder, const std::function<bool(const QString&)>& waits)
{
    // One whose renames were all made was switched; any other is undone
    // (the earlier files back).
    const QDir dir(folder);
    for (const QString& entry :
         dir.entryList({kListPrefix + u'*' + kListSuffix}, QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString id = runOfName(entry);
        if (waits(id))
            continue;
        ListFolder list(folder, dir.filePath(entry), id);
        const RenameList renames = RenameList::read(dir.filePath(entry));
        if (!list.allSwitched(renames))
            list.undoRenames(renames);
        list.drop(renames);
    }
}

} // namespace volda::exportrun
