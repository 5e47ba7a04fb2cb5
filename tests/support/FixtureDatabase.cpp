#include "FixtureDatabase.h"

#include <algorithm>
#include <map>
#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QDir>
#include <QFile>

#include "platform/db/DbError.h"
#include "platform/db/ScriptRunner.h"
#include "platform/ini/IniFile.h"
#include "shell/config/KolvIni.h"

namespace volda::test {

FixtureDatabase::FixtureDatabase() : FixtureDatabase(Options{}) {}

namespace {

db::ConnectionParams paramsOf(const FixtureDatabase::Options& options, const QString& path)
{
    db::ConnectionParams p;
    p.database = options.server.isEmpty() ? path : options.server + u':' + path;
    if (!options.password.isEmpty())
        p.password = options.password;
    p.charset = options.charset;
    return p;
}

QStringList schemaFiles()
{
    QDir schema(QStringLiteral(VOLDA_DB_DIR "/schema"));
    QStringList files = schema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    std::sort(files.begin(), files.end());
    for (QString& f : files)
        f = schema.filePath(f);
    return files;
}

void buildTemplate(const FixtureDatabase::Options& options, const QString& path)
{
    auto conn = db::Connection::createDatabase(paramsOf(options, path), 8192, QStringLiteral("WIN1252"),
                                               /*forcedWrites=*/false);
    if (options.runSchema) {
        db::ScriptRunner runner(*conn);
        for (const QString& f : schemaFiles())
            runner.runFile(f);
    }
    conn->close();
}

// A name for a template of these options and this schema, so that a
// changed script is never served from an older build.
QString templateName(const FixtureDatabase::Options& options)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QStringLiteral("%1|%2|%3")
                     .arg(options.year)
                     .arg(options.runSchema)
                     .arg(options.charset.trimmed().toUpper())
                     .toUtf8());
    if (options.runSchema) {
        for (const QString& f : schemaFiles()) {
            QFile file(f);
            if (!file.open(QIODevice::ReadOnly))
                throw db::DbError(QStringLiteral("Script do banco de teste ilegível: %1").arg(f));
            hash.addData(QFileInfo(f).fileName().toUtf8());
            hash.addData(file.readAll());
        }
    }
    return QString::fromLatin1(hash.result().toHex().left(16)) + QStringLiteral(".FDB");
}

// Running the schema costs seconds, so it runs once per set of options
// that shape the database, and every fixture is a copy. The build is shared
// by every test process through VOLDA_TEST_TEMPLATES (CTest sets it), with
// a server or without: the first process builds under a lock, the others
// wait and copy. Without that folder each process builds its own, through
// the server where there is one. Nothing keeps a template attached: a file
// the engine holds open cannot be copied whole. Forced writes are off: a
// test database does not outlive a crash, and synced commits are what made
// the schema slow.
class Templates {
public:
    ~Templates()
    {
        // A forked child that exits normally leaves its parent's files.
        if (QCoreApplication::applicationPid() != m_owner)
            m_dir.setAutoRemove(false);
    }

    QString fileFor(const FixtureDatabase::Options& options)
    {
        const QString name = templateName(options);
        const QString key = name + u'|' + options.server;
        std::lock_guard lock(m_mutex);
        auto found = m_files.find(key);
        if (found != m_files.end())
            return found->second;
        const QString shared = qEnvironmentVariable("VOLDA_TEST_TEMPLATES");
        // A database file is the same whichever engine built it: a fixture
        // through a server is a copy of the shared template too, which the
        // server then opens in the fixture's folder.
        FixtureDatabase::Options embedded = options;
        embedded.server.clear();
        embedded.password.clear();
        const QString path = !shared.isEmpty() ? sharedTemplate(embedded, shared, name) : ownTemplate(options);
        m_files.emplace(key, path);
        return path;
    }

private:
    QString ownTemplate(const FixtureDatabase::Options& options)
    {
        if (!m_dir.isValid())
            throw db::DbError(QStringLiteral("Pasta temporária indisponível para o banco de teste."));
        const QString path = m_dir.filePath(QStringLiteral("T%1.FDB").arg(m_files.size()));
        buildTemplate(options, path);
        return path;
    }

    static QString sharedTemplate(const FixtureDatabase::Options& options, const QString& folder,
                                  const QString& name)
    {
        if (!QDir().mkpath(folder))
            throw db::DbError(QStringLiteral("Pasta dos modelos de teste indisponível: %1").arg(folder));
        const QString path = QDir(folder).filePath(name);
        const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            throw db::DbError(QStringLiteral("Trava do modelo de teste indisponível: %1").arg(path));
        // Released by close, also when a build throws.
        struct Unlock {
            int fd;
            ~Unlock() { ::close(fd); }
        } unlock{fd};
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR)
                throw db::DbError(QStringLiteral("Trava do modelo de teste recusada: %1").arg(path));
        }
        if (QFileInfo::exists(path))
            return path;
        // Built aside under the lock and renamed: a process killed mid-build
        // leaves no half template under the final name.
        const QString building = path + QStringLiteral(".building");
        QFile::remove(building);
        buildTemplate(options, building);
        if (::rename(QFile::encodeName(building).constData(), QFile::encodeName(path).constData()) != 0)
            throw db::DbError(QStringLiteral("Modelo de teste não gravado: %1").arg(path));
        return path;
    }

    const qint64 m_owner = QCoreApplication::applicationPid();
    std::mutex m_mutex;
    QTemporaryDir m_dir;
    std::map<QString, QString> m_files;
};

Templates& templates()
{
    static Templates instance;
    return instance;
}

} // namespace

FixtureDatabase::FixtureDatabase(const Options& options) : m_options(options)
{
    if (!m_dir.isValid())
        throw db::DbError(QStringLiteral("Pasta temporária indisponível para o banco de teste."));
    const QString folder = root() + QStringLiteral("ARQ%1").arg(m_options.year);
    QDir().mkpath(folder);
    m_path = folder + QStringLiteral("/KOLV%1.FDB").arg(m_options.year);
    const QString source = templates().fileFor(m_options);
    if (!QFile::copy(source, m_path))
        throw db::DbError(QStringLiteral("Não foi possível copiar o banco de teste %1 para %2.").arg(source, m_path));
    m_conn = db::Connection::open(params());
}

FixtureDatabase::~FixtureDatabase() = default;

db::ConnectionParams FixtureDatabase::params() const
{
    return paramsOf(m_options, m_path);
}

QString FixtureDatabase::root() const
{
    return m_dir.path() + u'/';
}

void FixtureDatabase::exec(const QString& sql)
{
    if (!m_conn)
        m_conn = db::Connection::open(params());
    m_conn->executeImmediate(sql);
}

QString FixtureDatabase::writeKolvIni(const QString& folder) const
{
    const QString arquivo = shell::GravaKolvIniLocal(folder, m_options.year, root());
    if (m_options.server.isEmpty())
        return arquivo;
    // Through the server, which sees the data root where this machine does.
    ini::IniFile::writeValue(arquivo, QStringLiteral("KOLV"), QStringLiteral("Servidor"), m_options.server);
    ini::IniFile::writeValue(arquivo, QStringLiteral("KOLV"), QStringLiteral("Diretorio_Servidor"), root());
    return arquivo;
}

} // namespace volda::test
