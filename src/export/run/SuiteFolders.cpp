#include "export/run/SuiteFolders.h"

#include <optional>
#include <vector>

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include "platform/fs/NativeName.h"
#include "shell/config/KolvIni.h"

namespace volda::exportrun {

namespace {

// The real path of `path`: its deepest part that exists with links
// resolved, then the rest as written.
QString realPath(const QString& path)
{
    QString head = QDir::cleanPath(QDir(path).absolutePath());
    QStringList rest;
    while (true) {
        const QFileInfo info(head);
        if (fs::existsFollowed(head)) {
            QString real = fs::canonicalName(head);
            for (auto part = rest.crbegin(); part != rest.crend(); ++part)
                real = QDir(real).filePath(*part);
            return QDir::cleanPath(real);
        }
        const QString parent = info.path();
        if (parent == head)
            return QDir::cleanPath(QDir(path).absolutePath());
        rest << info.fileName();
        head = parent;
    }
}

// Whether `folder` is `inner` or holds it, component by component: "/a/b"
// holds "/a/b/c", not "/a/bc".
bool holds(const QString& folder, const QString& inner)
{
    if (folder == inner)
        return true;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return inner.startsWith(prefix);
}

// What a file or folder is, whatever path reaches it: through a bind mount
// or a hard link it is the same node (device and inode).
struct NodeId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool folder = false;
    bool operator==(const NodeId& o) const { return dev == o.dev && ino == o.ino; }
};

// `path` with links followed; nullopt when nothing is there.
std::optional<NodeId> nodeOf(const QString& path)
{
    struct stat st{};
    if (::stat(fs::nativeName(path).constData(), &st) != 0)
        return std::nullopt;
    return NodeId{st.st_dev, st.st_ino, S_ISDIR(st.st_mode)};
}

QString parentFolder(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Whether `court` is the folder `folder` or one above it, by identity: each
// folder up from `folder` as written and from its real path.
bool isFolderOrAbove(const NodeId& court, const QString& folder)
{
    for (const QString& start : {QDir::cleanPath(folder), realPath(folder)}) {
        for (QString up = start;; up = parentFolder(up)) {
            if (const auto id = nodeOf(up); id && *id == court)
                return true;
            if (up == u'/')
                break;
        }
    }
    return false;
}

bool isThisMachine(const QString& host)
{
    for (const char* local : {"localhost", "127.0.0.1", "::1"})
        if (host.compare(QLatin1String(local), Qt::CaseInsensitive) == 0)
            return true;
    const QString name = QSysInfo::machineHostName();
    return !name.isEmpty() && host.compare(name, Qt::CaseInsensitive) == 0;
}

// The path of a database a server of this machine opens ("localhost:/x",
// "<host name>/3050:/x", "[::1]:/x"): that server reads the file in this
// machine's folders. Empty for another machine's server, a URL form, or an
// alias (a name the server's configuration resolves, not a path).
QString pathOnThisMachine(const QString& database)
{
    if (database.contains(QLatin1String("://")))
        return {};
    QString host;
    QString rest;   // "/port:path" or ":path"
    if (database.startsWith(u'[')) {
        const qsizetype close = database.indexOf(u']');
        if (close < 0)
            return {};
        host = database.mid(1, close - 1);
        rest = database.mid(close + 1);
    } else {
        const qsizetype colon = database.indexOf(u':');
        if (colon <= 0)
            return {};
        host = database.left(colon).section(u'/', 0, 0);
        rest = database.mid(colon);
    }
    const qsizetype colon = rest.indexOf(u':');
    if (colon < 0 || !isThisMachine(host))
        return {};
    const QString path = rest.mid(colon + 1).trimmed();
    return path.startsWith(u'/') ? path : QString();
}

} // namespace

SuiteFiles SuiteFiles::of(const db::ConnectionParams& database, const QStringList& kolvIni)
{
    SuiteFiles files;
    const QString name = database.database.trimmed();
    files.database = database.isRemote() ? pathOnThisMachine(name) : name;
    files.kolvIni = kolvIni;
    return files;
}

QStringList kolvIniFiles(const shell::ConfigContext& config)
{
    QStringList files{shell::ArquivoKolvPrograma(config)};
    const QString configuracao = shell::ArquivoKolvConfiguracao(config);
    // Only its folder counts: a missing file's name may differ in case.
    if (realPath(QFileInfo(configuracao).absolutePath()) != realPath(QFileInfo(files.first()).absolutePath()))
        files << configuracao;
    return files;
}

const QStringList& suiteFolderTexts()
{
    static const QStringList texts = {
        QStringLiteral("A pasta %1 não pode receber os arquivos do Tribunal: ela contém a base de dados do sistema "
                       "(%2). Escolha outra pasta."),
        QStringLiteral("A pasta %1 não pode receber os arquivos do Tribunal: ela contém o arquivo de configuração "
                       "Kolv.ini (%2). Escolha outra pasta."),
    };
    return texts;
}

QString suiteFolderRefusal(const QString& court, const SuiteFiles& suite)
{
    // The folder as given: "LIC " is not its twin "LIC".
    const QString& given = court;
    if (given.trimmed().isEmpty())
        return {};
    const QString folder = realPath(given);
    const std::optional<NodeId> courtId = nodeOf(given);
    // What the court folder holds, by identity (a hard link of a suite file
    // under any name) and by name.
    std::vector<std::pair<QString, NodeId>> entries;
    if (courtId && courtId->folder)
        for (const QString& name : fs::namesOnDisk(given))
            if (const auto id = nodeOf(QDir(given).filePath(name)); id && !id->folder)
                entries.emplace_back(name, *id);

    const auto text = [&](int which, const QString& file) {
        return suiteFolderTexts().at(which).arg(QDir::toNativeSeparators(QDir::cleanPath(given)),
                                                QDir::toNativeSeparators(QDir::cleanPath(file)));
    };
    const auto refusal = [&](int which, const QString& file) -> QString {
        if (file.trimmed().isEmpty())
            return {};
        const QString where = QFileInfo(file.trimmed()).absolutePath();
        bool held = holds(folder, realPath(where));
        // Another path to the same folder (a bind mount of it or of a folder
        // above it) has another spelling: the folders themselves tell.
        held = held || (courtId && courtId->folder && isFolderOrAbove(*courtId, where));
        if (!held)
            if (const auto id = nodeOf(file.trimmed()))
                for (const auto& entry : entries)
                    held = held || entry.second == *id;
        return held ? text(which, file.trimmed()) : QString();
    };
    if (QString refused = refusal(0, suite.database); !refused.isEmpty())
        return refused;
    for (const QString& kolv : suite.kolvIni)
        if (QString refused = refusal(1, kolv); !refused.isEmpty())
            return refused;
    // A Kolv.ini, whatever its case, marks an installation's folder, maybe
    // this one's reached through a share, where no identity is common.
    for (const auto& entry : entries)
        if (entry.first.compare(QLatin1String("Kolv.ini"), Qt::CaseInsensitive) == 0)
            return text(1, QDir(given).filePath(entry.first));
    return {};
}

} // namespace volda::exportrun
