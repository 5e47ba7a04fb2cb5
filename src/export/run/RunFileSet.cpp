#include "export/run/RunFileSet.h"

#include <atomic>
#include <cerrno>
#include <map>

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

RunFileSet::PublishHook g_publishHook = nullptr;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString newRunId()
{
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("%1-%2-%3")
        .arg(::getpid())
        .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
        .arg(QString::number(QRandomGenerator::global()->generate() ^ ++counter, 36));
}

QString renameFailure(const QString& path, int e)
{
    return QStringLiteral("Não foi possível publicar o arquivo %1: %2.").arg(path, fs::fileErrorReason(e));
}

// Renames of one folder's list: "staged name" TAB "final name" per line.
void completeList(const QString& folder, const QString& listName)
{
    QFile list(QDir(folder).filePath(listName));
    if (!list.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = list.readAll().split('\n');
    list.close();
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0)
            continue;
        const QString staged = QDir(folder).filePath(line.left(tab));
        const QString final = QDir(folder).filePath(line.mid(tab + 1));
        if (QFileInfo::exists(staged))
            ::rename(native(staged).constData(), native(final).constData());
    }
    QFile::remove(list.fileName());
}

} // namespace

RunFileSet::RunFileSet() : m_id(newRunId()) {}

RunFileSet::~RunFileSet()
{
    if (!m_published)
        discard();
}

void RunFileSet::setPublishHook(PublishHook hook)
{
    g_publishHook = hook;
}

bool RunFileSet::isRunTemporary(const QString& fileName)
{
    return fileName.contains(kStagedMark) || fileName.contains(kListPrefix);
}

QString RunFileSet::stagedPath(const QString& finalPath)
{
    for (const File& f : m_files)
        if (f.finalPath == finalPath)
            return f.stagedPath;
    const QFileInfo info(finalPath);
    File f;
    f.finalPath = finalPath;
    f.stagedPath = info.dir().filePath(u'.' + info.fileName() + kStagedMark + m_id + QStringLiteral(".tmp"));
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
    if (m_published)
        return rows;
    for (const File& f : m_files)
        if (f.row >= 0)
            rows.push_back(f.row);
    return rows;
}

void RunFileSet::publish()
{
    // Only files that were written whole take part; a writer that failed
    // left no staged file.
    std::map<QString, std::vector<const File*>> byFolder;
    for (const File& f : m_files)
        if (QFileInfo::exists(f.stagedPath))
            byFolder[QFileInfo(f.finalPath).absolutePath()].push_back(&f);

    std::vector<QString> lists;
    for (const auto& [folder, files] : byFolder) {
        QByteArray text;
        for (const File* f : files)
            text += (QFileInfo(f->stagedPath).fileName() + u'\t' + QFileInfo(f->finalPath).fileName()).toUtf8()
                    + '\n';
        const QString list = QDir(folder).filePath(kListPrefix + m_id + kListSuffix);
        try {
            fs::AtomicFileWriter::writeWhole(list, text);
        } catch (const fs::FileWriteError& e) {
            for (const QString& l : lists)
                QFile::remove(l);
            throw RunFileError(QStringLiteral("Não foi possível publicar os arquivos em %1: %2.")
                                   .arg(folder, e.reason()));
        }
        lists.push_back(list);
    }
    int renamed = 0;
    for (const auto& [folder, files] : byFolder)
        for (const File* f : files) {
            if (g_publishHook)
                g_publishHook(renamed);
            if (::rename(native(f->stagedPath).constData(), native(f->finalPath).constData()) != 0)
                throw RunFileError(renameFailure(f->finalPath, errno));
            ++renamed;
        }
    for (const QString& l : lists)
        QFile::remove(l);
    m_published = true;
}

void RunFileSet::discard() noexcept
{
    for (const File& f : m_files) {
        ::unlink(native(f.stagedPath).constData());
        // A document or file body still being written beside it.
        const QFileInfo info(f.stagedPath);
        const QDir dir = info.dir();
        for (const QString& entry : dir.entryList({u'*' + info.fileName() + u'*'}, QDir::Files | QDir::Hidden))
            ::unlink(native(dir.filePath(entry)).constData());
    }
}

void RunFileSet::tidyFolder(const QString& folder)
{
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
