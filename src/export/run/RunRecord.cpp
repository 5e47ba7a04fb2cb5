#include "export/run/RunRecord.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "export/run/RunErrors.h"
#include "export/run/RunFileSet.h"
#include "export/run/RunLock.h"
#include "export/run/StagingCommon.h"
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

// The phases as the record keeps them.
struct PhaseName {
    RunPhase phase;
    const char* name;
};
const PhaseName kPhases[] = {
    {RunPhase::Started, "INICIADA"},
    {RunPhase::Staged, "PREPARADA"},
    {RunPhase::Switched, "TROCADA"},
    {RunPhase::Undoing, "DESFAZENDO"},
};

QString phaseName(RunPhase phase)
{
    for (const PhaseName& p : kPhases)
        if (p.phase == phase)
            return QString::fromLatin1(p.name);
    return {};
}

// The phase is a line of the record's text ("fase\tTROCADA"): every user
// of the installation may write the text, while a new column would need
// the database owner. An older run's record has none, and is as far as its
// text shows.
const QString kPhaseLine = QStringLiteral("fase\t");

RunPhase phaseOf(const QString& text)
{
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(kPhaseLine))
            for (const PhaseName& p : kPhases)
                if (line.mid(kPhaseLine.size()).trimmed() == QLatin1String(p.name))
                    return p.phase;
    return RunFileSet::switches(text) ? RunPhase::Staged : RunPhase::Started;
}

QString withPhase(const QString& text, RunPhase phase)
{
    QStringList lines;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(kPhaseLine))
            lines << line;
    lines << kPhaseLine + phaseName(phase);
    return lines.join(u'\n') + u'\n';
}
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
    const QString real = fs::canonicalName(folder);
    return real.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : real;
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

// "a pasta A recebeu", "as pastas A e B receberam".
QString foldersPhrase(const QStringList& folders, const QString& singular, const QString& plural)
{
    QStringList shown;
    for (const QString& f : folders)
        shown << staging::shown(f);
    if (shown.size() == 1)
        return QStringLiteral("a pasta %1 %2").arg(shown.first(), singular);
    const QString last = shown.takeLast();
    return QStringLiteral("as pastas %1 e %2 %3").arg(shown.join(QStringLiteral(", ")), last, plural);
}

QString foldersText(const QString& record, const QString& singular, const QString& plural)
{
    return foldersPhrase(RunFileSet::foldersOf(record), singular, plural);
}

} // namespace

namespace {

// The run's row, its text the folders or the staged switch.
void storeRun(db::Transaction& tr, const QString& runId, const QString& who, const QString& text, RunPhase phase)
{
    db::Statement st(tr, QStringLiteral("update or insert into VOLDA_GERACAO (ID, QUEM, INICIO, PUBLICACAO)"
                                        " values (:ID, :QUEM, current_timestamp, :PUBLICACAO) matching (ID)"));
    st.bind("ID", runId);
    st.bind("QUEM", who.left(255));
    st.bind("PUBLICACAO", withPhase(text, phase));
    st.execute();
}

// A line the take-back adds: the run had marked rows (its marks are gone).
const QString kMarkedLine = QStringLiteral("marcou\t1");
// A line the sent-rows screen adds: the user released a row the run marked,
// so the run is never completed (the released row would be in its files).
const QString kReleasedLine = QStringLiteral("liberou\t1");

// The record's text with `line` added (once) and, unless nullopt, its
// phase set; nothing when the run has no record.
void storeLine(db::Transaction& tr, const QString& runId, std::optional<RunPhase> phase, const QString& line)
{
    QString text;
    {
        db::Statement st(tr, QStringLiteral("select PUBLICACAO from VOLDA_GERACAO where ID = :ID"));
        st.bind("ID", runId);
        st.open();
        if (!st.next())
            return;
        text = st.text(0);
    }
    if (!line.isEmpty() && !text.split(u'\n').contains(line))
        text = text.trimmed() + u'\n' + line + u'\n';
    db::Statement st(tr, QStringLiteral("update VOLDA_GERACAO set PUBLICACAO = :PUBLICACAO where ID = :ID"));
    st.bind("ID", runId);
    st.bind("PUBLICACAO", phase ? withPhase(text, *phase) : text);
    st.execute();
}

void storePhase(db::Transaction& tr, const QString& runId, RunPhase phase, const QString& line = {})
{
    storeLine(tr, runId, phase, line);
}

// Who holds the rows a lock conflict names, as far as the monitoring tables
// tell ("usuário X, máquina Y, programa Z"); empty when they do not.
QString rowHolder(db::Connection& connection, const db::DbError& conflict)
{
    try {
        db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral(
            "select a.MON$USER, a.MON$REMOTE_HOST, a.MON$REMOTE_ADDRESS, a.MON$REMOTE_PROCESS, a.MON$REMOTE_PID"
            " from MON$TRANSACTIONS t join MON$ATTACHMENTS a on a.MON$ATTACHMENT_ID = t.MON$ATTACHMENT_ID"
            " where t.MON$TRANSACTION_ID = :T"));
        st.bind("T", conflict.concurrentTransaction());
        st.open();
        if (!st.next())
            return {};
        QStringList parts;
        parts << QStringLiteral("usuário %1").arg(st.text(0).trimmed());
        const QString host = st.text(1).trimmed().isEmpty() ? st.text(2).trimmed() : st.text(1).trimmed();
        if (!host.isEmpty())
            parts << QStringLiteral("máquina %1").arg(host);
        if (!st.text(3).trimmed().isEmpty())
            parts << QStringLiteral("programa %1").arg(QFileInfo(st.text(3).trimmed()).fileName());
        if (!st.value(4).isNull())
            parts << QStringLiteral("processo %1").arg(st.int64(4));
        return parts.join(QStringLiteral(", "));
    } catch (const db::DbError&) {
        return {};
    }
}

} // namespace

void RunRecord::open(db::Connection& connection, const QString& runId, const QString& who,
                     const QStringList& folders)
{
    QStringList same;
    for (const QString& folder : folders)
        if (!folder.isEmpty())
            same << samePath(folder);
    const QString text = RunFileSet::startRecord(runId, same);
    db::Transaction tr(connection);
    storeRun(tr, runId, who, text, RunPhase::Started);
    tr.commit();
}

RunRecord::RunRecord(db::Transaction& tr, const QString& runId, const QString& who, const QString& switchRecord)
    : m_tr(tr), m_id(runId)
{
    storeRun(tr, runId, who, switchRecord, RunPhase::Staged);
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

void RunRecord::switched(db::Connection& connection, const QString& runId)
{
    db::Transaction tr(connection);
    storePhase(tr, runId, RunPhase::Switched);
    tr.commit();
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
    try {
        return takeBackNow(connection, runId);
    } catch (const db::DbError& e) {
        if (!e.isLockConflict())
            throw;
        const QString holder = rowHolder(connection, e);
        throw RunError(QStringLiteral("As marcações de envio de uma geração interrompida não puderam ser desfeitas "
                                      "agora: %1 está alterando um dos registros marcados. A geração continua "
                                      "registrada e será desfeita quando os registros forem liberados; feche a "
                                      "tela que os altera e gere os arquivos de novo.")
                           .arg(holder.isEmpty() ? QStringLiteral("outro usuário") : holder),
                       true);
    }
}

QString RunRecord::takeBackNow(db::Connection& connection, const QString& runId)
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
    // The marks go with the phase that says so: from here on the run is
    // only undone, never completed.
    {
        db::Statement st(tr, QStringLiteral("delete from VOLDA_GERACAO_MARCA where ID = :ID"));
        st.bind("ID", runId);
        st.execute();
    }
    storePhase(tr, runId, RunPhase::Undoing, marks.empty() ? QString() : kMarkedLine);
    tr.commit();
    QStringList said;
    for (const auto& [records, keys] : back)
        said << QStringLiteral("%1 %2").arg(keys.size()).arg(records);
    return said.join(QStringLiteral(" e "));
}

void RunRecord::released(db::Transaction& tr, const QString& table, const QString& key)
{
    if (!exists(tr, "VOLDA_GERACAO_MARCA"))
        return;
    QStringList runs;
    {
        db::Statement st(tr, QStringLiteral("select distinct ID from VOLDA_GERACAO_MARCA"
                                            " where TABELA = :T and trim(CHAVE) = trim(cast(:K as varchar(60)))"));
        st.bind("T", table);
        st.bind("K", key);
        st.open();
        while (st.next())
            runs << st.text(0).trimmed();
    }
    for (const QString& id : runs) {
        db::Statement drop(tr, QStringLiteral("delete from VOLDA_GERACAO_MARCA where ID = :ID and TABELA = :T"
                                              " and trim(CHAVE) = trim(cast(:K as varchar(60)))"));
        drop.bind("ID", id);
        drop.bind("T", table);
        drop.bind("K", key);
        drop.execute();
        // The record stays until its folders are seen: then its run is
        // undone (a run that switched before it stopped holds the released
        // row in its files), never completed.
        storeLine(tr, id, std::nullopt, kReleasedLine);
    }
}

QString RunRecord::databaseTag(db::Connection& connection)
{
    try {
        db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select MON$DATABASE_NAME from MON$DATABASE"));
        st.open();
        if (!st.next())
            return {};
        const QByteArray hash =
            QCryptographicHash::hash(st.text(0).trimmed().toUtf8(), QCryptographicHash::Sha1).left(6);
        return QString::number(hash.toHex().toULongLong(nullptr, 16), 36);
    } catch (const db::DbError&) {
        return {};
    }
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
        runs.push_back({st.text(0).trimmed(), st.text(1), st.text(3), st.timestamp(2), int(st.int64(4)),
                        phaseOf(st.text(3))});
    return runs;
}

namespace {

// The record's folders tidied of what unrecorded runs left; `waiting` keeps
// the runs still recorded. Returns where a user's entries wait.
// What runs of another database left is theirs alone, unless this
// database's own record names the run (one it made at another path, before
// it was moved): that record is the proof.
QStringList tidyAll(const QStringList& folders, const std::set<QString>& waiting, const QString& database,
                    const std::set<QString>& recordedHere)
{
    QStringList notes;
    for (const QString& folder : folders)
        if (!folder.isEmpty())
            notes << RunFileSet::tidyFolder(folder, [&](const QString& id) {
                return waiting.count(id) > 0
                       || (staging::ofAnotherDatabase(id, database) && recordedHere.count(id) == 0);
            });
    return notes;
}

QString withNotes(QString text, const QStringList& notes)
{
    for (const QString& note : notes)
        text += u' ' + note;
    return text;
}

// Why a stopped run waits, and how the user settles it.
QString waitText(const Decision& d, const Observations& o, const RunRecord::Pending& p, const QString& whoSince)
{
    QStringList why;
    if (d.why == Decision::Why::Unseen) {
        for (const QString& f : d.folders)
            why << staging::unseenCause(f);
    } else {
        for (const QString& f : d.folders)
            why << QStringLiteral("a pasta %1 não tem mais, inteiro e como foi gravado, nem o conjunto de arquivos "
                                  "desta geração nem o anterior (um arquivo foi alterado ou removido)")
                       .arg(staging::shown(f));
    }
    QString how;
    if (o.released)
        how = QStringLiteral("O que ela marcou como enviado foi liberado, e ela não será mais concluída: será desfeita "
                             "pela primeira geração que veja a pasta como ela a deixou. Se a pasta foi removida de "
                             "vez, crie-a de novo, vazia, no mesmo lugar.");
    else if (o.marked && p.marks > 0)
        how = QStringLiteral("Ela continua registrada, e será resolvida pela primeira geração feita numa máquina que "
                             "veja a pasta como ela a deixou. Se a pasta foi removida de vez ou alterada, libere o "
                             "que ela marcou como enviado na tela \"Liberar Licitação/Contrato\" e crie a pasta de "
                             "novo no mesmo lugar: ela será então desfeita.");
    else
        how = QStringLiteral("Ela continua registrada, e será resolvida pela primeira geração feita numa máquina que "
                             "veja a pasta como ela a deixou. Se a pasta foi removida de vez, crie-a de novo no mesmo "
                             "lugar e gere os arquivos.");
    if (o.released)
        how = QStringLiteral("Ela continua registrada. ") + how;
    return QStringLiteral("Uma geração anterior (%1) não pôde ser concluída nem desfeita agora: %2. %3")
        .arg(whoSince, why.join(QStringLiteral("; ")), how);
}

// One stopped run resolved by the decision on its phase and what its
// folders hold. Returns the sentence for the user (empty for none);
// `resolved` says whether its record may close (once its folders are
// tidied). A RunError it throws is a refusal of what it could not do now
// (the record stays).
QString resolveRun(db::Connection& connection, const RunRecord::Pending& p, bool& resolved)
{
    resolved = false;
    const QString record = p.switchRecord;
    const QString since = p.started.isValid() ? p.started.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    // The run's own description says since when, where it has it.
    const QString whoSince = since.isEmpty() || pendingWho(p).contains(QStringLiteral("desde"))
                                 ? pendingWho(p)
                                 : QStringLiteral("%1, iniciada em %2").arg(pendingWho(p), since);
    // A record that does not read is kept as it is: nothing is decided on
    // what it might have said.
    if (const QString line = RunFileSet::unreadable(record); !line.isEmpty())
        throw RunError(QStringLiteral("O registro de uma geração anterior (%1) não pôde ser lido (linha \"%2\"): "
                                      "ele foi mantido, e nada do que ela deixou foi concluído ou desfeito. A pasta "
                                      "em que ela publicava não recebe arquivos até que esse registro seja "
                                      "resolvido; chame o suporte do sistema.")
                           .arg(whoSince, line.left(200)),
                       true);
    Observations seen;
    seen.phase = p.phase;
    seen.marked = p.marks > 0 || record.contains(kMarkedLine);
    seen.released = record.contains(kReleasedLine);
    if (p.phase != RunPhase::Started)
        seen.folders = RunFileSet::observe(record);
    const Decision decision = decide(seen);
    if (decision.kind == Decision::Kind::Wait)
        throw RunError(waitText(decision, seen, p, whoSince), true);
    if (p.phase == RunPhase::Started) {
        // Nothing of it was published or marked; named are the folders it
        // had begun to write into (what it left where it cannot be seen goes
        // with the next run there).
        resolved = true;
        QStringList touched;
        for (const QString& f : RunFileSet::foldersWithTracesOf(record))
            touched << f;
        if (touched.isEmpty())
            return QStringLiteral("Uma geração anterior (%1) parou antes de gravar os arquivos: nenhuma pasta foi "
                                  "alterada e nada foi marcado como enviado.")
                .arg(pendingWho(p));
        return QStringLiteral("Uma geração anterior (%1) parou antes de publicar os arquivos: o que ela deixou foi "
                              "descartado, e %2 os arquivos anteriores.")
            .arg(pendingWho(p), foldersPhrase(touched, QStringLiteral("mantém"), QStringLiteral("mantêm")));
    }
    QStringList notes;
    if (decision.kind == Decision::Kind::Settle && decision.why == Decision::Why::PreviousGone) {
        RunRecord::switched(connection, p.id);
        resolved = RunFileSet::settle(record, &notes);
        return withNotes(QStringLiteral("Uma geração anterior (%1) parou logo depois de publicar os arquivos, e parte "
                                        "do que ela marcou como enviado foi liberado depois: %2 os arquivos dela, pois "
                                        "os anteriores não existem mais, e o que não foi liberado continua marcado. "
                                        "Os registros liberados estão nesses arquivos e irão de novo na próxima "
                                        "geração.")
                             .arg(pendingWho(p), foldersText(record, QStringLiteral("mantém"),
                                                             QStringLiteral("mantêm"))),
                         notes);
    }
    if (decision.kind == Decision::Kind::Settle) {
        resolved = RunFileSet::settle(record, &notes);
        return withNotes(QString(), notes).trimmed();
    }
    const bool marks = seen.marked;
    const QString run = marks ? QStringLiteral("Uma geração anterior (%1) parou entre a marcação e a publicação dos "
                                               "arquivos")
                                    .arg(pendingWho(p))
                              : QStringLiteral("Uma geração anterior (%1) parou durante a publicação dos arquivos")
                                    .arg(pendingWho(p));
    QString cause;
    if (decision.kind == Decision::Kind::Complete) {
        try {
            const bool now = RunFileSet::resolve(record, RunFileSet::Resolution::Complete, &notes);
            RunRecord::switched(connection, p.id);
            resolved = RunFileSet::settle(record, &notes);
            if (!now)
                return withNotes(QStringLiteral("Uma geração anterior (%1) parou logo depois de publicar os "
                                                "arquivos: %2 os arquivos dela, e a publicação foi concluída agora.")
                                     .arg(pendingWho(p), foldersText(record, QStringLiteral("já tinha"),
                                                                     QStringLiteral("já tinham"))),
                                 notes);
            return withNotes(run + QStringLiteral(": a publicação foi concluída agora, e %1 os arquivos dela.")
                                       .arg(foldersText(record, QStringLiteral("recebeu"),
                                                        QStringLiteral("receberam"))),
                             notes);
        } catch (const RunFileError& e) {
            // A switch that failed half way: undone where what is there now
            // allows it, else left for the next run.
            cause = e.message();
            Observations again = seen;
            again.folders = RunFileSet::observe(record);
            again.released = true;   // never completed by this run any more
            if (decide(again).kind != Decision::Kind::Undo)
                throw RunError(run + QStringLiteral(" e não pôde ser concluída agora: %1 Ela continua registrada, e a "
                                                    "próxima geração tentará de novo.")
                                         .arg(cause),
                               true);
        }
    }
    // The marks first, with the phase that says so; then the folders.
    QString back;
    if (p.phase == RunPhase::Staged)
        back = RunRecord::takeBack(connection, p.id);
    QString text = run;
    if (!cause.isEmpty())
        text += QStringLiteral(" e não pôde ser concluída: %1").arg(cause);
    else if (seen.released)
        text += QStringLiteral(": o que ela marcou como enviado foi liberado na tela \"Liberar Licitação/Contrato\", e "
                               "ela não será mais concluída.");
    else if (p.phase == RunPhase::Undoing && marks)
        text += QStringLiteral(" e estava sendo desfeita: as marcações de envio que ela fez já tinham sido desfeitas "
                               "e irão na próxima geração.");
    else if (p.phase == RunPhase::Undoing)
        text += QStringLiteral(" e estava sendo desfeita.");
    if (!text.endsWith(u'.'))
        text += u'.';
    if (!back.isEmpty())
        text += QStringLiteral(" As marcações de envio que ela fez foram desfeitas (%1), que irão na próxima "
                               "geração.")
                    .arg(back);
    if (!text.endsWith(u'.'))
        text += u'.';
    QStringList previous;
    try {
        RunFileSet::resolve(record, RunFileSet::Resolution::Undo, &notes, &previous);
    } catch (const RunFileError& u) {
        return withNotes(text + u' ' + u.message() + QStringLiteral(" A próxima geração tentará de novo."), notes);
    }
    resolved = true;
    // Said of the folders that hold the previous set again, and only of them.
    if (previous.isEmpty())
        text += QStringLiteral(" Ela foi desfeita.");
    else
        text += QStringLiteral(" Ela foi desfeita, e %1 os arquivos anteriores.")
                    .arg(foldersPhrase(previous, QStringLiteral("mantém"), QStringLiteral("mantêm")));
    return withNotes(text, notes);
}

} // namespace

Resolutions resolveUnfinishedRuns(db::Connection& connection, const QStringList& folders)
{
    RunRecord::ensureTables(connection);
    const QString database = RunRecord::databaseTag(connection);
    Resolutions result;
    const std::vector<RunRecord::Pending> runs = RunRecord::pending(connection);
    // Until resolved, a run's staged files are kept by every tidy.
    std::set<QString> waiting;
    for (const RunRecord::Pending& p : runs)
        waiting.insert(p.id);
    const std::set<QString> recordedHere = waiting;
    QStringList own;
    for (const QString& folder : folders)
        if (!folder.isEmpty())
            own << samePath(folder);
    for (const RunRecord::Pending& p : runs) {
        const QStringList itsFolders = RunFileSet::foldersOf(p.switchRecord);
        // A run that goes on (no database lock keeps it out) holds its folders.
        if (heldByAnotherRun(itsFolders, own))
            continue;
        bool resolved = false;
        QString text;
        try {
            text = resolveRun(connection, p, resolved);
        } catch (const RunError& e) {
            result.refused << e.message();
        }
        if (!text.isEmpty())
            result.said << text;
        if (resolved) {
            // Its folders tidied before its record goes: a stop in between
            // leaves the record to do it again.
            waiting.erase(p.id);
            result.said << tidyAll(itsFolders, waiting, database, recordedHere);
            RunRecord::close(connection, p.id);
        } else {
            for (const QString& folder : itsFolders)
                if (own.contains(samePath(folder)))
                    result.ownFoldersWaiting << folder;
            // A record that does not read names its folders in its text.
            if (!RunFileSet::unreadable(p.switchRecord).isEmpty())
                for (const QString& folder : own)
                    if (p.switchRecord.contains(folder) && !result.ownFoldersWaiting.contains(folder))
                        result.ownFoldersWaiting << folder;
        }
    }
    result.said << tidyAll(folders, waiting, database, recordedHere);
    return result;
}

} // namespace volda::exportrun
