#include "export/run/StagingCommon.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/fs/AtomicFileWriter.h"

namespace volda::exportrun::staging {

namespace {
void (*g_publishHook)(int) = nullptr;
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

int syncFolder(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int e = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return e;
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

bool containsName(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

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

QString hiddenName(const QString& folder, const QString& finalName, const QString& id, const char* suffix)
{
    return in(folder, u'.' + finalName + kStagedMark + id + QLatin1String(suffix));
}

void step(int& count)
{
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
    return RunFileError(QStringLiteral("A pasta %1 não pode receber os arquivos: %2.").arg(shown(folder), cause));
}

RunFileError cannotUndo(const QString& court, const QString& cause)
{
    return RunFileError(QStringLiteral("Os arquivos anteriores não puderam voltar para a pasta %1 agora: %2.")
                            .arg(shown(court), cause),
                        false);
}

QString heldCause()
{
    return QStringLiteral("ela está protegida contra alteração (atributo imutável ou somente "
                          "acréscimo). Retire a proteção ou escolha outra pasta");
}

QString lostCause()
{
    return QStringLiteral("os arquivos preparados para a troca não existem mais (foram removidos da pasta)");
}

QString waitingText(const QString& staging, const QStringList& left)
{
    return QStringLiteral("%1 não pôde voltar para a pasta e está em %2 até a próxima geração.")
        .arg(left.join(QStringLiteral(", ")), shown(staging));
}

void writePublishing(const QString& path, const QByteArray& bytes, const QString& folder)
{
    try {
        fs::AtomicFileWriter::writeWhole(path, bytes);
    } catch (const fs::FileWriteError& e) {
        throw cannotSwitch(folder, e.reason());
    }
}

} // namespace volda::exportrun::staging
