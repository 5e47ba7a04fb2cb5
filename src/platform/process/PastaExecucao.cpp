#include "platform/process/PastaExecucao.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace volda::platform {

namespace {

// The fresh folder this process made, removed when it exits: a fixed
// buffer, so that the removal allocates nothing (it may run from a handler).
char feitaAqui[PATH_MAX] = {};

void removeFeitaAqui()
{
    // rmdir removes only an empty folder: anything put in it stays.
    if (feitaAqui[0] != '\0')
        rmdir(feitaAqui);
    feitaAqui[0] = '\0';
}

// Qt's own test of a runtime folder: the user's, a folder and not a link
// to one, closed to others (0700); anything else draws its warning.
bool utilizavel(const QByteArray& caminho, uid_t dono)
{
    struct stat info {};
    return lstat(caminho.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == dono
           && (info.st_mode & 0777) == 0700;
}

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
    QStringList bases{QDir::tempPath()};
    if (bases.first() != QLatin1String("/tmp"))
        bases << QStringLiteral("/tmp");
    return PreparaPastaExecucao(bases);
}

QString PreparaPastaExecucao(const QStringList& bases)
{
    // Qt checks the folder against the effective user.
    const uid_t dono = geteuid();
    const QByteArray daSessao = qgetenv("XDG_RUNTIME_DIR");
    if (!daSessao.isEmpty() && utilizavel(daSessao, dono))
        return {};
    const QString nome = QStringLiteral("/volda-runtime-%1").arg(getuid());
    QString pasta;
    for (const QString& base : bases) {
        if (pastaPropria(QFile::encodeName(base + nome), dono)) {
            pasta = base + nome;
            break;
        }
    }
    // Every fixed name taken by something not the user's own: a fresh
    // folder nobody could have planted (mkdtemp makes it 0700), this run's
    // alone, so it goes when the run ends.
    for (qsizetype i = 0; pasta.isEmpty() && i < bases.size(); ++i) {
        QByteArray modelo = QFile::encodeName(bases[i] + nome + QStringLiteral("-XXXXXX"));
        if (size_t(modelo.size()) >= sizeof feitaAqui || !mkdtemp(modelo.data()))
            continue;
        // One made by an earlier call is no longer Qt's.
        removeFeitaAqui();
        std::memcpy(feitaAqui, modelo.constData(), size_t(modelo.size()) + 1);
        static const bool registrada = std::atexit(removeFeitaAqui) == 0;
        Q_UNUSED(registrada);
        pasta = QFile::decodeName(modelo);
    }
    if (pasta.isEmpty())
        return {};
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(pasta));
    return pasta;
}

void LiberaPastaExecucao()
{
    removeFeitaAqui();
}

} // namespace volda::platform
