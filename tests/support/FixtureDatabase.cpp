#include "FixtureDatabase.h"

#include <algorithm>
#include <map>
#include <mutex>

#include <QCoreApplication>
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

// Running the schema costs seconds, so each process runs it once per set
// of options that shape the database and copies the file for every
// fixture. Nothing keeps a template attached: a file the engine holds
// open cannot be copied whole. Forced writes are off: a test database
// does not outlive a crash, and synced commits are what made the schema
// slow.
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
        const QString key = QStringLiteral("%1|%2|%3|%4")
                                .arg(options.year)
                                .arg(options.runSchema)
                                .arg(options.charset.trimmed().toUpper(), options.server);
        std::lock_guard lock(m_mutex);
        auto found = m_files.find(key);
        if (found != m_files.end())
            return found->second;
        if (!m_dir.isValid())
            throw db::DbError(QStringLiteral("Pasta temporária indisponível para o banco de teste."));
        const QString path = m_dir.filePath(QStringLiteral("T%1.FDB").arg(m_files.size()));
        build(options, path);
        m_files.emplace(key, path);
        return path;
    }

private:
    static void build(const FixtureDatabase::Options& options, const QString& path)
    {
        auto conn = db::Connection::createDatabase(paramsOf(options, path), 8192, QStringLiteral("WIN1252"),
                                                   /*forcedWrites=*/false);
        if (options.runSchema) {
            QDir schema(QStringLiteral(VOLDA_DB_DIR "/schema"));
            QStringList files = schema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
            std::sort(files.begin(), files.end());
            db::ScriptRunner runner(*conn);
            for (const QString& f : files)
                runner.runFile(schema.filePath(f));
        }
        conn->close();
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
