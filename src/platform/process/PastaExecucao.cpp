#include "platform/process/PastaExecucao.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace volda::platform {

namespace {

// Makes `caminho` the user's private folder, or takes it when it already is
// one; false for a link, a file or another user's folder under that name,
// which are left as they are.
bool pastaPropria(const QByteArray& caminho, uid_t dono)
{
    if (mkdir(caminho.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // lstat: a link planted under that name is not followed.
    struct stat info {};
    if (lstat(caminho.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != dono)
        return false;
    return (info.st_mode & 0777) == 0700 || chmod(caminho.constData(), 0700) == 0;
}

} // namespace

QString PreparaPastaExecucao()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return {};
    const uid_t dono = getuid();
    const QString nome = QStringLiteral("/volda-runtime-%1").arg(dono);
    QStringList bases{QDir::tempPath()};
    if (bases.first() != QLatin1String("/tmp"))
        bases << QStringLiteral("/tmp");
    QString pasta;
    for (const QString& base : bases) {
        if (pastaPropria(QFile::encodeName(base + nome), dono)) {
            pasta = base + nome;
            break;
        }
    }
    // Every fixed name taken by something not the user's own: a fresh
    // folder nobody could have planted (mkdtemp makes it 0700).
    for (qsizetype i = 0; pasta.isEmpty() && i < bases.size(); ++i) {
        QByteArray modelo = QFile::encodeName(bases[i] + nome + QStringLiteral("-XXXXXX"));
        if (mkdtemp(modelo.data()))
            pasta = QFile::decodeName(modelo);
    }
    if (pasta.isEmpty())
        return {};
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(pasta));
    return pasta;
}

} // namespace volda::platform
