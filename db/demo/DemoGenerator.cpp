#include "DemoGenerator.h"

#include <algorithm>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <firebird/Interface.h>
#include <ibase.h>

#include "DemoContext.h"
#include "DemoWriters.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/FbStatus.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "shell/config/KolvIni.h"

namespace volda::demo {

namespace {

// Statements that let any user of the installation (the suite logs in with
// its own user, not the creator) read and write every table, view and
// routine of the demo database.
void grantToPublic(db::Connection& conn)
{
    QStringList grants;
    {
        db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        st.open();
        while (st.next())
            grants << QStringLiteral("GRANT ALL ON %1 TO PUBLIC").arg(st.text(0));
        db::Statement procs(tr, QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                                               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        procs.open();
        while (procs.next())
            grants << QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO PUBLIC").arg(procs.text(0));
        db::Statement funcs(tr, QStringLiteral("SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS "
                                               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        funcs.open();
        while (funcs.next())
            grants << QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO PUBLIC").arg(funcs.text(0));
    }
    for (const QString& g : grants)
        conn.executeImmediate(g);
}

// Switches synchronous page writes of a database on or off (the owner's
// attachment flag). Off while the demo is filled, the bulk load does not
// wait on the disk at every commit; on again at the end, as an installed
// database has it.
void setForcedWrites(const QString& path, bool on)
{
    db::FbStatus st;
    Firebird::IXpbBuilder* dpb =
        db::Connection::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    st.check();
    dpb->insertInt(&st, isc_dpb_utf8_filename, 1);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0);
    st.check();
    Firebird::IProvider* provider = db::Connection::master()->getDispatcher();
    const QByteArray file = path.toUtf8();
    Firebird::IAttachment* att =
        provider->attachDatabase(&st, file.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    provider->release();
    st.check();
    att->detach(&st);
    if (st.failed())
        att->release();
    st.check();
}

} // namespace

DemoGenerator::DemoGenerator(DemoOptions options, QString schemaDir)
    : m_options(std::move(options)), m_schemaDir(std::move(schemaDir))
{
}

QString DemoGenerator::databasePath(const QString& outDir, int year)
{
    return QDir(outDir).absoluteFilePath(QStringLiteral("ARQ%1/KOLV%1.FDB").arg(year));
}

void DemoGenerator::log(const QString& line) const
{
    if (m_log)
        m_log(line);
}

DemoGenerator::Result DemoGenerator::run()
{
    if (m_options.year < 1901 || m_options.year > 9999)
        throw std::runtime_error("ano inválido: " + std::to_string(m_options.year));
    if (m_options.scale < 1 || m_options.scale > 1000)
        throw std::runtime_error("escala inválida (1 a 1000): " + std::to_string(m_options.scale));
    if (!QDir().mkpath(m_options.outDir))
        throw std::runtime_error("não é possível criar a pasta " + m_options.outDir.toStdString());

    Result result;
    result.databasePath = databasePath(m_options.outDir, m_options.year);
    result.previousDatabasePath = databasePath(m_options.outDir, m_options.year - 1);
    // Last year first: the same town, a little smaller.
    Carryover closing;
    result.rows += buildDatabase(result.previousDatabasePath, m_options.year - 1, m_options.scale * 0.6,
                                 m_options.seed ^ 0x5EEDull, nullptr, &closing);
    result.rows += buildDatabase(result.databasePath, m_options.year, m_options.scale, m_options.seed, &closing,
                                 nullptr);
    result.kolvIni = writeKolvIni();
    return result;
}

std::int64_t DemoGenerator::buildDatabase(const QString& path, int year, double volume, std::uint64_t seed,
                                          const Carryover* previous, Carryover* closing)
{
    const QString name = QFileInfo(path).fileName();
    if (QFileInfo::exists(path))
        throw std::runtime_error(path.toStdString() + " já existe; escolha outra pasta ou apague-a");
    QDir().mkpath(QFileInfo(path).absolutePath());

    QStringList scripts = QDir(m_schemaDir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (scripts.isEmpty())
        throw std::runtime_error("nenhum script de esquema em " + m_schemaDir.toStdString());
    std::sort(scripts.begin(), scripts.end());

    db::ConnectionParams params;
    params.database = path;
    std::int64_t rows = 0;
    try {
        db::Connection::createDatabase(params, 8192, QStringLiteral("WIN1252"))->close();
        setForcedWrites(path, false);
        auto conn = db::Connection::open(params);
        log(name + QStringLiteral(": esquema"));
        db::ScriptRunner runner(*conn);
        for (const QString& f : scripts)
            runner.runFile(QDir(m_schemaDir).filePath(f));
        grantToPublic(*conn);

        DemoContext ctx(*conn, year, volume, seed, m_options.outDir);
        ctx.previous = previous;
        log(name + QStringLiteral(": cadastros"));
        writeConfig(ctx);
        writeBudgetStructure(ctx);
        log(name + QStringLiteral(": despesa"));
        planExpenditure(ctx);
        planPessoal(ctx);
        writeAllocations(ctx);
        writeExpenditure(ctx);
        writeExpenditureFiles(ctx);
        writeLicitacon(ctx);
        writeLicitaconAlteracoes(ctx);
        writeLicitaconContratos(ctx);
        writeLicitaconDocumentos(ctx);
        writeLicitaconPropostas(ctx);
        log(name + QStringLiteral(": receita"));
        writeRevenue(ctx);
        writeRcl(ctx);
        writeBanks(ctx);
        writeEnsinoSaude(ctx);
        writePessoal(ctx);
        writeAnexosRgf(ctx);
        log(name + QStringLiteral(": contabilidade"));
        writeAccounting(ctx);
        if (closing)
            *closing = closeExercise(ctx);
        ctx.commit();
        rows = ctx.rowCount();
        ctx.transaction().commit();
        conn->close();
        setForcedWrites(path, true);
    } catch (...) {
        // Never leave a half-filled database that looks usable.
        QFile::remove(path);
        throw;
    }
    log(name + QStringLiteral(": %1 linhas").arg(rows));
    return rows;
}

QString DemoGenerator::writeKolvIni() const
{
    return shell::GravaKolvIniLocal(m_options.outDir, m_options.year,
                                    QDir(m_options.outDir).absolutePath());
}

} // namespace volda::demo
