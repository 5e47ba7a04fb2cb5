#include "FixtureDatabase.h"

#include <algorithm>

#include <QDir>
#include <QFile>

#include "platform/db/DbError.h"
#include "platform/db/ScriptRunner.h"
#include "platform/ini/IniFile.h"
#include "shell/config/KolvIni.h"

namespace volda::test {

FixtureDatabase::FixtureDatabase() : FixtureDatabase(Options{}) {}

FixtureDatabase::FixtureDatabase(const Options& options) : m_options(options)
{
    if (!m_dir.isValid())
        throw db::DbError(QStringLiteral("Pasta temporária indisponível para o banco de teste."));
    const QString folder = root() + QStringLiteral("ARQ%1").arg(m_options.year);
    QDir().mkpath(folder);
    m_path = folder + QStringLiteral("/KOLV%1.FDB").arg(m_options.year);
    m_conn = db::Connection::createDatabase(params(), 8192, QStringLiteral("WIN1252"));

    if (!m_options.runSchema)
        return;
    QDir schema(QStringLiteral(VOLDA_DB_DIR "/schema"));
    QStringList files = schema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    std::sort(files.begin(), files.end());
    db::ScriptRunner runner(*m_conn);
    for (const QString& f : files)
        runner.runFile(schema.filePath(f));
}

FixtureDatabase::~FixtureDatabase() = default;

db::ConnectionParams FixtureDatabase::params() const
{
    db::ConnectionParams p;
    p.database = m_options.server.isEmpty() ? m_path : m_options.server + u':' + m_path;
    if (!m_options.password.isEmpty())
        p.password = m_options.password;
    p.charset = m_options.charset;
    return p;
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
