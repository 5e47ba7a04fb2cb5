#include "export/run/RunRecord.h"

#include <algorithm>
#include <map>
#include <set>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "export/run/RunErrors.h"
#include "export/run/RunFileSet.h"
#include "export/run/RunLock.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::exportrun {

namespace {

// The record's tables, made where an older database lacks them.
struct TableDdl {
    const char* name;
    const char* ddl;
};
const TableDdl kTables[] = {
    {"VOLDA_GERACAO",
     "CREATE TABLE VOLDA_GERACAO ("
     " ID VARCHAR(64) NOT NULL,"
     " QUEM VARCHAR(255) CHARACTER SET UTF8,"
     " INICIO TIMESTAMP,"
     " PUBLICACAO BLOB SUB_TYPE TEXT CHARACTER SET UTF8,"
     " CONSTRAINT PK_VOLDA_GERACAO PRIMARY KEY (ID))"},
    {"VOLDA_GERACAO_MARCA",
     "CREATE TABLE VOLDA_GERACAO_MARCA ("
     " ID VARCHAR(64) NOT NULL,"
     " TABELA VARCHAR(31) NOT NULL,"
     " COLUNA_CHAVE VARCHAR(31) NOT NULL,"
     " CHAVE VARCHAR(60) NOT NULL,"
     " COLUNA VARCHAR(31) NOT NULL,"
     " ANTES VARCHAR(60),"
     " DEPOIS VARCHAR(60),"
     " REGISTRO VARCHAR(40) CHARACTER SET UTF8,"
     " SELECAO VARCHAR(60))"},
    {"IX_VOLDA_GERACAO_MARCA", "CREATE INDEX IX_VOLDA_GERACAO_MARCA ON VOLDA_GERACAO_MARCA (ID, TABELA, COLUNA)"},
};
// Every user of the installation runs: the suite logs in with its own user.
const char* const kGrants[] = {"GRANT ALL ON VOLDA_GERACAO TO PUBLIC", "GRANT ALL ON VOLDA_GERACAO_MARCA TO PUBLIC"};

// Keys bound per statement; a short last list is filled with nulls, which
// match nothing.
constexpr int kKeysPerList = 500;

// Table and column names are the program's own, read back from the record:
// only plain identifiers are ever put into a statement.
const QString& identifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]{0,30}$"));
    if (!plain.match(name).hasMatch())
        throw db::DbError(QStringLiteral("Nome inválido no registro da geração: %1").arg(name));
    return name;
}

bool exists(db::Transaction& tr, const char* name)
{
    db::Statement st(tr, QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :N"
                                        " union all select 1 from RDB$INDICES where RDB$INDEX_NAME = :N"));
    st.bind("N", QString::fromLatin1(name));
    st.open();
    return st.next();
}

// A folder as two runs compare it.
QString samePath(const QString& folder)
{
    const QFileInfo info(folder);
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
}

// A record a run that goes on still holds: one of its folders is locked by
// another process (this run's own folders are its own).
bool heldByAnotherRun(const QStringList& folders, const QStringList& own)
{
    for (const QString& folder : folders)
        if (!own.contains(samePath(folder)) && RunLock::heldInFolder(folder))
            return true;
    return false;
}

QString pendingWho(const RunRecord::Pending& p)
{
    return p.who.trimmed().isEmpty() ? QStringLiteral("interrompida") : p.who.trimmed();
}

QString foldersText(const QString& record)
{
    QStringList shown;
    for (const QString& f : RunFileSet::foldersOf(record))
        shown << QDir::toNativeSeparators(f);
    return shown.join(QStringLiteral(", "));
}

} // namespace

namespace {

// The run's row, its text the folders or the staged switch.
void storeRun(db::Transaction& tr, const QString& runId, const QString& who, const QString& text)
{
    db::Statement st(tr, QStringLiteral("update or insert into VOLDA_GERACAO (ID, QUEM, INICIO, PUBLICACAO)"
                                        " values (:ID, :QUEM, current_timestamp, :PUBLICACAO) matching (ID)"));
    st.bind("ID", runId);
    st.bind("QUEM", who.left(255));
    st.bind("PUBLICACAO", text);
    st.execute();
}

} // namespace

void RunRecord::open(db::Connection& connection, const QString& runId, const QString& who,
                     const QStringList& folders)
{
    QString text = QStringLiteral("run\t") + runId + u'\n';
    for (const QString& folder : folders)
        if (!folder.isEmpty())
            text += QStringLiteral("pasta\t") + samePath(folder) + u'\n';
    db::Transaction tr(connection);
    storeRun(tr, runId, who, text);
    tr.commit();
}

RunRecord::RunRecord(db::Transaction& tr, const QString& runId, const QString& who, const QString& switchRecord)
    : m_tr(tr), m_id(runId)
{
    storeRun(tr, runId, who, switchRecord);
}

void RunRecord::saveBefore(const MarkedColumns& marked, const std::vector<db::Value>& keys)
{
    if (keys.empty())
        return;
    m_marked.push_back(marked);
    QStringList params;
    for (int i = 0; i < kKeysPerList; ++i)
        params << QStringLiteral(":K%1").arg(i);
    const QString in = params.join(u',');
    for (const QString& column : marked.columns) {
        db::Statement st(m_tr, QStringLiteral("insert into VOLDA_GERACAO_MARCA (ID, TABELA, COLUNA_CHAVE, CHAVE, "
                                              "COLUNA, ANTES, REGISTRO, SELECAO) select :ID, :TABELA, :COLUNA_CHAVE,"
                                              " cast(a.%1 as varchar(60)), :COLUNA, cast(a.%2 as varchar(60)),"
                                              " :REGISTRO, cast(a.%4 as varchar(60)) from %3 a where a.%4 in (%5)")
                                   .arg(identifier(marked.keyColumn), identifier(column), identifier(marked.table),
                                        identifier(marked.selectColumn), in));
        st.bind("ID", m_id);
        st.bind("REGISTRO", marked.records);
        st.bind("TABELA", marked.table);
        st.bind("COLUNA_CHAVE", marked.keyColumn);
        st.bind("COLUNA", column);
        for (std::size_t first = 0; first < keys.size(); first += kKeysPerList) {
            for (int i = 0; i < kKeysPerList; ++i) {
                const std::size_t k = first + std::size_t(i);
                st.bind(QStringLiteral("K%1").arg(i), k < keys.size() ? keys[k] : db::Value());
            }
            st.execute();
        }
    }
}

void RunRecord::saveAfter()
{
    for (const MarkedColumns& marked : m_marked)
        for (const QString& column : marked.columns) {
            db::Statement st(m_tr, QStringLiteral("update VOLDA_GERACAO_MARCA m set m.DEPOIS = (select cast(a.%1 as "
                                                  "varchar(60)) from %2 a where a.%3 = m.CHAVE)"
                                                  " where m.ID = :ID and m.TABELA = :TABELA and m.COLUNA = :COLUNA")
                                       .arg(identifier(column), identifier(marked.table),
                                            identifier(marked.keyColumn)));
            st.bind("ID", m_id);
            st.bind("TABELA", marked.table);
            st.bind("COLUNA", column);
            st.execute();
        }
    db::Statement drop(m_tr, QStringLiteral("delete from VOLDA_GERACAO_MARCA where ID = :ID"
                                            " and ANTES is not distinct from DEPOIS"));
    drop.bind("ID", m_id);
    drop.execute();
}

void RunRecord::ensureTables(db::Connection& connection)
{
    bool made = false;
    for (const TableDdl& t : kTables) {
        {
            db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
            if (exists(tr, t.name))
                continue;
        }
        try {
            db::Transaction tr(connection);
            db::Statement st(tr, QString::fromLatin1(t.ddl));
            st.execute();
            tr.commit();
            made = true;
        } catch (const db::DbError& e) {
            // Another attachment made it meanwhile, or this user may not.
            db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
            if (exists(tr, t.name))
                continue;
            throw RunError(QStringLiteral("A base de dados não tem a tabela %1, em que o VOLDA registra cada "
                                          "geração para completar ou desfazer uma que pare no meio, e este "
                                          "usuário não pode criá-la (%2). Gere os arquivos uma vez com o usuário "
                                          "dono da base de dados, ou atualize a base de dados do KOLV.")
                               .arg(QString::fromLatin1(t.name), e.message().section(u'\n', 0, 0)));
        }
    }
    if (!made)
        return;
    for (const char* grant : kGrants) {
        db::Transaction tr(connection);
        db::Statement st(tr, QString::fromLatin1(grant));
        st.execute();
        tr.commit();
    }
}

void RunRecord::close(db::Connection& connection, const QString& runId)
{
    db::Transaction tr(connection);
    for (const char* sql : {"delete from VOLDA_GERACAO_MARCA where ID = :ID", "delete from VOLDA_GERACAO where ID = :ID"}) {
        db::Statement st(tr, QString::fromLatin1(sql));
        st.bind("ID", runId);
        st.execute();
    }
    tr.commit();
}

QString RunRecord::takeBack(db::Connection& connection, const QString& runId)
{
    db::Transaction tr(connection);
    struct Mark {
        QString table, keyColumn, key, column;
        db::Value before, after;
        QString records, selection;
    };
    std::vector<Mark> marks;
    {
        db::Statement st(tr, QStringLiteral("select TABELA, COLUNA_CHAVE, CHAVE, COLUNA, ANTES, DEPOIS, REGISTRO,"
                                            " SELECAO from VOLDA_GERACAO_MARCA where ID = :ID"
                                            " order by TABELA, CHAVE, COLUNA"));
        st.bind("ID", runId);
        st.open();
        while (st.next())
            marks.push_back({st.text(0).trimmed(), st.text(1).trimmed(), st.text(2), st.text(3).trimmed(),
                             st.value(4), st.value(5), st.text(6).trimmed(), st.text(7)});
    }
    // A row a user changed since keeps the user's value.
    std::map<QString, std::set<QString>> back;   // what the keys name, the keys
    for (const Mark& m : marks) {
        db::Statement st(tr, QStringLiteral("update %1 a set a.%2 = cast(:ANTES as varchar(60))"
                                            " where a.%3 = cast(:CHAVE as varchar(60))"
                                            " and cast(a.%2 as varchar(60)) is not distinct from cast(:DEPOIS as "
                                            "varchar(60))")
                                 .arg(identifier(m.table), identifier(m.column), identifier(m.keyColumn)));
        st.bind("ANTES", m.before);
        st.bind("CHAVE", m.key);
        st.bind("DEPOIS", m.after);
        if (st.execute() > 0)
            back[m.records.isEmpty() ? QStringLiteral("registro(s)") : m.records].insert(m.selection);
    }
    for (const char* sql : {"delete from VOLDA_GERACAO_MARCA where ID = :ID", "delete from VOLDA_GERACAO where ID = :ID"}) {
        db::Statement st(tr, QString::fromLatin1(sql));
        st.bind("ID", runId);
        st.execute();
    }
    tr.commit();
    QStringList said;
    for (const auto& [records, keys] : back)
        said << QStringLiteral("%1 %2").arg(keys.size()).arg(records);
    return said.join(QStringLiteral(" e "));
}

std::vector<RunRecord::Pending> RunRecord::pending(db::Connection& connection)
{
    std::vector<Pending> runs;
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select g.ID, g.QUEM, g.INICIO, g.PUBLICACAO,"
                                        " (select count(distinct m.TABELA || '|' || m.CHAVE) from VOLDA_GERACAO_MARCA m"
                                        " where m.ID = g.ID) from VOLDA_GERACAO g order by g.INICIO, g.ID"));
    st.open();
    while (st.next())
        runs.push_back({st.text(0).trimmed(), st.text(1), st.text(3), st.timestamp(2), int(st.int64(4))});
    return runs;
}

QStringList resolveUnfinishedRuns(db::Connection& connection, const QStringList& folders)
{
    RunRecord::ensureTables(connection);
    QStringList said;
    const std::vector<RunRecord::Pending> runs = RunRecord::pending(connection);
    // Until resolved, a run's staged files are kept by every tidy.
    std::set<QString> waiting;
    for (const RunRecord::Pending& p : runs)
        waiting.insert(p.id);
    QStringList own;
    for (const QString& folder : folders)
        if (!folder.isEmpty())
            own << samePath(folder);
    for (const RunRecord::Pending& p : runs) {
        // A run that goes on (no database lock keeps it out) holds its folders.
        if (heldByAnotherRun(RunFileSet::foldersOf(p.switchRecord), own))
            continue;
        const auto tidy = [&] {
            for (const QString& folder : RunFileSet::foldersOf(p.switchRecord))
                RunFileSet::tidyFolder(folder, [&](const QString& id) { return waiting.count(id) > 0; });
        };
        if (!RunFileSet::switches(p.switchRecord)) {
            // Stopped before its marking: nothing of it was published or marked.
            waiting.erase(p.id);
            tidy();
            RunRecord::close(connection, p.id);
            said << QStringLiteral("Uma geração anterior (%1) parou antes de publicar os arquivos: o que ela deixou "
                                   "foi descartado, e a pasta %2 mantém os arquivos anteriores.")
                        .arg(pendingWho(p), foldersText(p.switchRecord));
            continue;
        }
        const QString run = QStringLiteral("Uma geração anterior (%1) parou entre a marcação e a publicação dos "
                                           "arquivos")
                                .arg(pendingWho(p));
        try {
            const bool unfinished = RunFileSet::resolve(p.switchRecord, RunFileSet::Resolution::Complete);
            RunRecord::close(connection, p.id);
            waiting.erase(p.id);
            // A run that had switched its folders and stopped just before its end needs no word.
            if (unfinished)
                said << run + QStringLiteral(": a publicação foi concluída agora, e a pasta %1 recebeu os arquivos dela.")
                              .arg(foldersText(p.switchRecord));
        } catch (const RunFileError& e) {
            try {
                RunFileSet::resolve(p.switchRecord, RunFileSet::Resolution::Undo);
            } catch (const RunFileError& u) {
                said << run + QStringLiteral(" e não pôde ser concluída nem desfeita agora: %1 %2 A próxima geração "
                                             "tentará de novo.")
                                  .arg(e.message(), u.message());
                continue;
            }
            const QString back = RunRecord::takeBack(connection, p.id);
            waiting.erase(p.id);
            QString text = run + QStringLiteral(" e não pôde ser concluída: %1 Ela foi desfeita, e a pasta %2 "
                                                "mantém os arquivos anteriores.")
                                     .arg(e.message(), foldersText(p.switchRecord));
            if (!back.isEmpty())
                text += QStringLiteral(" As marcações de envio que ela fez foram desfeitas (%1), que irão na "
                                       "próxima geração.")
                            .arg(back);
            said << text;
        }
        tidy();
    }
    for (const QString& folder : folders)
        if (!folder.isEmpty())
            RunFileSet::tidyFolder(folder, [&](const QString& id) { return waiting.count(id) > 0; });
    return said;
}

} // namespace volda::exportrun
