#include "platform/process/PastaExecucao.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace volda::platform {

QString PreparaPastaExecucao()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return {};
    const uid_t dono = getuid();
    const QString pasta = QDir::tempPath() + QStringLiteral("/volda-runtime-%1").arg(dono);
    const QByteArray caminho = QFile::encodeName(pasta);
    if (mkdir(caminho.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // lstat: a link planted under that name is not followed.
    struct stat info {};
    if (lstat(caminho.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != dono)
        return {};
    if ((info.st_mode & 0777) != 0700 && chmod(caminho.constData(), 0700) != 0)
        return {};
    qputenv("XDG_RUNTIME_DIR", caminho);
    return pasta;
}

} // namespace volda::platform
