/*
 * Gives the folder switches their common ground: names that carry a run's id, record lines,
 * identities of folders and files, and the errors told to the user. What is written here is read
 * back here: hiddenName() by runOfName(), recordLine() by recordFields(), each text() by its
 * parse(). A recorded folder is then found again by identity (locate()) or by the bytes of its
 * files (besideHolding()). The only state is the publish hook and the birth time switch, plain
 * globals without a lock.
 */
#include "export/run/StagingCommon.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "export/run/RunLock.h"
#include "platform/fs/AtomicFileWriter.h"

namespace volda::exportrun::staging {

namespace {
void (*g_publishHook)(int) = nullptr;
bool g_birthTimeRead = true;
}

// With false, idOf() answers as on a filesystem that keeps no birth time: bornNs stays 0.
void setBirthTimeRead(bool read)
{
    g_birthTimeRead = read;
}

// A link counts by itself, even one that points nowhere. Any lstat failure reads as absent, a
// folder that may not be searched included.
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

int syncFolder(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is taken before close(), which could overwrite it.
    const int e = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return e;
}

QStringList namesIn(const QString& folder)
{
    return fs::namesOnDisk(folder);
}

// Case is ignored, so "Ata.pdf" takes the place of "ata.pdf" even where the filesystem would keep
// both.
bool containsName(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// The id runs from the mark to the next dot, so an id must hold no dot. A list file's id is what
// stands between its prefix and suffix; other names give an empty string.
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

bool isRunOwn(const QString& name)
{
    return name.contains(kStagedMark) || name.contains(kListPrefix) || name == RunLock::lockFileName();
}

namespace {

// `name` numbered `n` ("ata_2.pdf", "anexos_2").
QString numbered(const QString& name, int n, bool folder)
{
    // A dot in first place starts no extension, and a folder's dots never do: ".perfil" becomes
    // ".perfil_2", the folder "atas.2023" becomes "atas.2023_2".
    const qsizetype dot = folder ? -1 : name.lastIndexOf(u'.');
    const QString suffix = u'_' + QString::number(n);
    return dot > 0 ? name.left(dot) + suffix + name.mid(dot) : name + suffix;
}

} // namespace

QString moveUnderFreeName(const QString& path, const QString& folder, const QString& name, bool isFolder,
                          const QStringList& alsoTaken)
{
    // `alsoTaken` holds back names that the folder does not show. The plain name is tried first,
    // then _2, _3 and so on.
    const QStringList taken = namesIn(folder) + alsoTaken;
    int n = 1;
    QString free = name;
    while (containsName(taken, free))
        free = numbered(name, ++n, isFolder);
    // Never over a name made meanwhile.
    for (int tries = 0; tries < 1000; ++tries) {
        const QByteArray to = native(in(folder, free));
        if (::renameat2(AT_FDCWD, native(path).constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return free;
        // EINVAL is also how a filesystem without RENAME_NOREPLACE answers: the name is then
        // checked and a plain rename made. If that fails too, the test below sees the errno of the
        // plain rename, so a real failure ends the search instead of trying 1000 names.
        if (errno == EINVAL && !exists(in(folder, free)) && ::rename(native(path).constData(), to.constData()) == 0)
            return free;
        if (errno != EEXIST && errno != EINVAL)
            return {};
        free = numbered(name, ++n, isFolder);
    }
    return {};
}

// The fourth dash-separated part of the id carries the tag after a "b": with "x-y-z-b12", tag "12"
// gives false and tag "7" true. An empty tag or an id without that part also gives false, since
// nothing shows another database.
bool ofAnotherDatabase(const QString& id, const QString& tag)
{
    const QString part = id.section(u'-', 3, 3);
    return !tag.isEmpty() && part.startsWith(u'b') && part.mid(1) != tag;
}

QString hiddenName(const QString& folder, const QString& finalName, const QString& id, const char* suffix)
{
    return in(folder, u'.' + finalName + kStagedMark + id + QLatin1String(suffix));
}

// Escaping leaves no raw tab or line break inside a field, so the joined tabs separate fields and
// nothing else. The backslash is doubled so that a name holding "\t" as two characters is not read
// back as a tab.
QString recordLine(const QStringList& fields)
{
    QStringList escaped;
    for (const QString& field : fields) {
        QString e;
        e.reserve(field.size());
        for (qsizetype i = 0; i < field.size(); ++i) {
            const QChar c = field.at(i);
            if (c == u'\\')
                e += QStringLiteral("\\\\");
            else if (c == u'\t')
                e += QStringLiteral("\\t");
            else if (c == u'\n')
                e += QStringLiteral("\\n");
            else if (c == u'\r')
                e += QStringLiteral("\\r");
            else if (c.isSurrogate()
                     && !(c.isHighSurrogate() && i + 1 < field.size() && field.at(i + 1).isLowSurrogate())
                     && !(c.isLowSurrogate() && i > 0 && field.at(i - 1).isHighSurrogate()))
                // A lone surrogate has no UTF-8 form: the record keeps its code.
                e += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                e += c;
        }
        escaped << e;
    }
    return escaped.join(u'\t');
}

// Splitting before unescaping is right because a tab inside a field was written as an escape. One
// unknown or cut escape refuses the whole line rather than yield a wrong path.
std::optional<QStringList> recordFields(const QString& line)
{
    QStringList fields;
    for (const QString& raw : line.split(u'\t')) {
        QString f;
        f.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw.at(i) != u'\\') {
                f += raw.at(i);
                continue;
            }
            if (++i >= raw.size())
                return std::nullopt;
            switch (raw.at(i).unicode()) {
            case '\\': f += u'\\'; break;
            case 't': f += u'\t'; break;
            case 'n': f += u'\n'; break;
            case 'r': f += u'\r'; break;
            case 'u': {
                bool ok = false;
                // toUInt() would accept fewer digits at the end of the field, hence the size test.
                // `i` stands on the "u": 4 more puts it on the last digit, and the loop steps
                // past.
                const uint code = raw.mid(i + 1, 4).toUInt(&ok, 16);
                if (!ok || raw.mid(i + 1, 4).size() != 4)
                    return std::nullopt;
                f += QChar(char16_t(code));
                i += 4;
                break;
            }
            default: return std::nullopt;
            }
        }
        fields << f;
    }
    return fields;
}

// "dev:inode", with ":birth" added when the birth time is known; 0 stands for unknown and is left
// out.
QString FolderId::text() const
{
    if (!valid())
        return {};
    const QString inode = QStringLiteral("%1:%2").arg(dev).arg(ino);
    return bornNs == 0 ? inode : inode + u':' + QString::number(bornNs);
}

FolderId FolderId::parse(const QString& text)
{
    const QStringList parts = text.split(u':');
    // okBorn starts true so that a text of two parts, without birth time, passes the test at the
    // end.
    bool okDev = false, okIno = false, okBorn = true;
    if (parts.size() != 2 && parts.size() != 3)
        return {};
    FolderId id{parts[0].toULongLong(&okDev), parts[1].toULongLong(&okIno)};
    if (parts.size() == 3)
        id.bornNs = parts[2].toLongLong(&okBorn);
    return okDev && okIno && okBorn ? id : FolderId{};
}

// The link itself is looked at, so a link to a folder gives an invalid identity, as does a missing
// path.
FolderId idOf(const QString& path)
{
    struct statx st {};
    if (::statx(AT_FDCWD, native(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &st)
            != 0
        || !S_ISDIR(st.stx_mode))
        return {};
    // The mask tells whether the filesystem filled in the birth time; without that bit the field
    // means nothing.
    const qint64 born = g_birthTimeRead && (st.stx_mask & STATX_BTIME) ? qint64(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec
                                                    : 0;
    return {quint64(makedev(st.stx_dev_major, st.stx_dev_minor)), quint64(st.stx_ino), born};
}

// Finds a folder renamed within the same parent; one moved elsewhere gives an empty string.
// `except` is skipped among the siblings only, not when it is `near` itself.
QString locate(const QString& near, const FolderId& id, const QString& except)
{
    if (!id.valid())
        return {};
    if (idOf(near) == id)
        return near;
    const QString parent = parentOf(near);
    for (const QString& entry : namesIn(parent))
        if (in(parent, entry) != except && idOf(in(parent, entry)) == id)
            return in(parent, entry);
    return {};
}

QString besideHolding(const QString& near, const std::vector<FileContent>& fresh,
                      const std::vector<FileContent>& previous, const QString& except)
{
    const QString parent = parentOf(near);
    for (const QString& entry : namesIn(parent)) {
        const QString path = in(parent, entry);
        // The name and type tests come first because setsHeld() may have to read and hash whole
        // files.
        if (path == near || path == except || entry.contains(kStagedMark) || !isDirectory(path))
            continue;
        if (provesASet(setsHeld(path, fresh, previous), fresh, previous))
            return path;
    }
    return {};
}

// An empty set is matched by the mere absence of files and proves nothing. With one new file, no
// previous set and an empty folder, setsHeld() says Previous, yet this returns false.
bool provesASet(SetsHeld held, const std::vector<FileContent>& fresh, const std::vector<FileContent>& previous)
{
    return (holdsNew(held) && !fresh.empty()) || (holdsPrevious(held) && !previous.empty());
}

QString FileId::text() const
{
    return valid() ? QStringLiteral("%1:%2:%3").arg(dev).arg(ino).arg(changedNs) : QString();
}

FileId FileId::parse(const QString& text)
{
    // Its inode as a folder's is written (no birth time), then the change time.
    const FolderId inode = FolderId::parse(text.section(u':', 0, 1));
    bool ok = false;
    // Takes all that follows the second colon, so a fourth part makes the number fail.
    const qint64 changed = text.section(u':', 2).toLongLong(&ok);
    return inode.valid() && ok && text.count(u':') == 2 ? FileId{inode.dev, inode.ino, changed} : FileId{};
}

// The change time is part of the identity: a file written or chmodded since no longer matches,
// though its inode is the same.
FileId fileIdOf(const QString& path)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

void step(int& count)
{
    // The hook gets the number before it goes up: a count starting at 100 reports 100, then 101.
    if (g_publishHook)
        g_publishHook(count);
    ++count;
}

void setPublishHook(void (*hook)(int step))
{
    g_publishHook = hook;
}

RunFileError folderInTheWay(const QString& path)
{
    return RunFileError(QStringLiteral("Não foi possível publicar o arquivo %1: já existe uma pasta com "
                                       "esse nome. Renomeie ou remova a pasta e gere os arquivos de novo.")
                            .arg(shown(path)));
}

RunFileError cannotSwitch(const QString& folder, const QString& cause)
{
    // Both texts go in one arg() call, so a "%2" in a folder's name is not taken for the cause's
    // place. The sentence adds the final period, so a cause comes without one.
    return RunFileError(QStringLiteral("A pasta %1 não pode receber os arquivos: %2.").arg(shown(folder), cause));
}

RunFileError cannotUndo(const QString& court, const QString& cause)
{
    // The false makes keptPrevious() false: the caller must not tell the user that the previous
    // set is in place.
    return RunFileError(QStringLiteral("Os arquivos anteriores não puderam voltar para a pasta %1 agora: %2.")
                            .arg(shown(court), cause),
                        false);
}

QString heldCause()
{
    return QStringLiteral("ela está protegida contra alteração (atributo imutável ou somente "
                          "acréscimo). Retire a proteção ou escolha outra pasta");
}

QString unseenCause(const QString& court)
{
    return QStringLiteral("a pasta %1 não está acessível desta máquina: não existe, foi removida ou está numa "
                          "unidade de rede que não está conectada")
        .arg(shown(court));
}

QString lostCause()
{
    return QStringLiteral("os arquivos preparados para a troca não existem mais (foram removidos da pasta)");
}

QString waitingText(const QString& staging, const QStringList& left)
{
    return QStringLiteral("%1 não pôde voltar para a pasta e está em %2 até a próxima geração.")
        .arg(shown(left.join(QStringLiteral(", "))), shown(staging));
}

void writePublishing(const QString& path, const QByteArray& bytes, const QString& folder)
{
    try {
        fs::AtomicFileWriter::writeWhole(path, bytes);
    } catch (const fs::FileWriteError& e) {
        // Names the folder the user chose, not the internal file at `path`, and keeps only the
        // writer's reason.
        throw cannotSwitch(folder, e.reason());
    }
}

} // namespace volda::exportrun::staging
