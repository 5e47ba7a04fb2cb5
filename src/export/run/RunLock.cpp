#include "export/run/RunLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include "export/run/WaitingRuns.h"
#include "platform/db/Connection.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/Protection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/parametros/EdicaoParametros.h"

namespace volda::exportrun {

namespace {

QString readHolder(int fd)
{
    QByteArray text;
    char buf[512];
    if (::lseek(fd, 0, SEEK_SET) == 0) {
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < 4096)
            text.append(buf, n);
    }
    return QString::fromUtf8(text).trimmed();
}

QString busyText(const QString& where, const QString& holder)
{
    QString text = QStringLiteral("Outra geração está em andamento %1").arg(where);
    if (!holder.isEmpty())
        text += QStringLiteral(" (%1)").arg(holder);
    return text + QStringLiteral(". Aguarde o fim dela e gere os arquivos de novo.");
}

// Who holds the parameter row, as far as the monitoring tables tell. They
// show a login's own attachments to it, every attachment only to an
// administrator (SYSDBA, RDB$ADMIN, the database's owner); the suite's
// programs usually share one login.
struct RowHolder {
    QString run;    // the name a run left in its attachment
    QString edit;   // the name a save of the parameters left in its attachment
    // The holding attachment was seen and is no run: an edit of the
    // parameters, named or not.
    bool editSeen = false;
};

// The names runs and saves of the parameters left in the attachment of the
// transaction that holds the row, when it is seen; otherwise in any other
// attachment seen.
RowHolder parameterRowHolder(db::Connection& connection, const db::DbError& conflict)
{
    RowHolder holder;
    try {
        db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
        db::Statement owner(tr, QStringLiteral(
            "select t.MON$ATTACHMENT_ID from MON$TRANSACTIONS t where t.MON$TRANSACTION_ID = :T"));
        owner.bind("T", conflict.concurrentTransaction());
        owner.open();
        const bool seen = owner.next();
        db::Statement st(tr, QStringLiteral(
            "select v.MON$VARIABLE_NAME, v.MON$VARIABLE_VALUE from MON$CONTEXT_VARIABLES v"
            " where v.MON$VARIABLE_NAME in ('VOLDA_GERACAO', :EDICAO) and v.MON$VARIABLE_VALUE is not null"
            " and v.MON$ATTACHMENT_ID <> current_connection")
            + (seen ? QStringLiteral(" and v.MON$ATTACHMENT_ID = :A") : QString()));
        st.bind("EDICAO", shell::EdicaoParametrosNomeada::variavel());
        if (seen)
            st.bind("A", owner.value(0));
        st.open();
        while (st.next()) {
            // The column has no character set: its bytes come back one
            // character each, and are the holder's connection text.
            const QString name = connection.decode(st.text(1).toLatin1()).trimmed();
            if (st.text(0).trimmed() == u"VOLDA_GERACAO")
                holder.run = name;
            else
                holder.edit = name;
        }
        holder.editSeen = seen && holder.run.isEmpty();
        if (!seen && holder.run.isEmpty() && holder.edit.isEmpty()) {
            // The holder unseen: every attachment seen means it is none of
            // the runs, which name themselves.
            db::Statement all(tr, QStringLiteral(
                "select case when current_user = 'SYSDBA' or current_role = 'RDB$ADMIN'"
                " or current_user = (select d.MON$OWNER from MON$DATABASE d)"
                " or exists (select a.MON$ATTACHMENT_ID from MON$ATTACHMENTS a where a.MON$USER <> current_user)"
                " then 1 else 0 end from RDB$DATABASE"));
            all.open();
            holder.editSeen = all.next() && all.int64(0) == 1;
        }
    } catch (const db::DbError&) {
    }
    return holder;
}

// The refusal when the parameter row is held by another attachment: a run
// names itself there, and so does the parameter screen's save; a row held
// by no run is held by an edit of the parameters (the screen, or another
// program of the suite). Both causes are named only when nothing tells.
QString databaseRefusal(db::Connection& connection, const db::DbError& conflict)
{
    const RowHolder holder = parameterRowHolder(connection, conflict);
    if (!holder.run.isEmpty())
        return busyText(QStringLiteral("nesta base de dados"), holder.run);
    if (!holder.edit.isEmpty() || holder.editSeen)
        return QStringLiteral("Os parâmetros do VOLDA estão sendo alterados por outro usuário")
               + (holder.edit.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder.edit))
               + QStringLiteral(" e a geração não pode começar enquanto a alteração não for gravada ou "
                                "cancelada. Aguarde e gere os arquivos de novo.");
    return QStringLiteral("Outra geração está em andamento nesta base de dados, ou os parâmetros do VOLDA estão "
                          "sendo alterados por outro usuário. Aguarde o fim dela e gere os arquivos de novo.");
}

// The parameter row the database lock holds. A database whose main window
// never started has none, and runs would then lock nothing: the row is made
// bare (a setting left null reads as no row does, and the main window still
// gives it its defaults), in a transaction of its own that reserves the
// table, so that runs starting together make one row. Throws the lock
// conflict of a table another transaction goes on writing.
void ensureLockRow(db::Connection& connection)
{
    {
        db::Transaction look(connection, db::Transaction::Mode::ReadOnly);
        db::Statement st(look, QStringLiteral("select first 1 TIPO from VOLDA_PARAM where TIPO = 'C'"));
        st.open();
        if (st.next())
            return;
    }
    db::Transaction tr(connection, QStringLiteral("VOLDA_PARAM"));
    db::Statement st(tr, QStringLiteral("insert into VOLDA_PARAM (TIPO) select 'C' from RDB$DATABASE"
                                        " where not exists (select TIPO from VOLDA_PARAM where TIPO = 'C')"));
    st.execute();
    tr.commit();
}

} // namespace

QString RunLock::description(const QString& who)
{
    QString name = who.trimmed();
    if (name.isEmpty())
        name = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return QStringLiteral("usuário %1 em %2, processo %3, desde %4")
        .arg(name.isEmpty() ? QStringLiteral("não identificado") : name, QSysInfo::machineHostName())
        .arg(::getpid())
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

namespace {

// Runs `withLock` while holding the folder's lock file, when it exists and
// no process holds it; false when a process holds it.
template <typename F>
bool withFreeLockFile(const QString& folder, F withLock)
{
    const QByteArray path = fs::nativeName(QDir(folder).filePath(RunLock::lockFileName()));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return true;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        withLock(path);
    ::close(fd);
    return free;
}

} // namespace

bool RunLock::heldInFolder(const QString& folder)
{
    return !withFreeLockFile(folder, [](const QByteArray&) {});
}

void RunLock::removeStale(const QString& folder)
{
    withFreeLockFile(folder, [](const QByteArray& path) { ::unlink(path.constData()); });
}

void RunLock::releaseFolders() noexcept
{
    // The lock file goes with the run: a folder sent to the court holds
    // only its files. A run waiting on it sees it gone and opens it anew.
    for (std::size_t i = 0; i < m_fds.size(); ++i) {
        ::unlink(fs::nativeName(m_paths[i]).constData());
        ::flock(m_fds[i], LOCK_UN);
        ::close(m_fds[i]);
    }
    m_fds.clear();
    m_paths.clear();
}

RunLock::~RunLock()
{
    releaseFolders();
    if (m_database && m_database->isActive()) {
        try {
            // The name goes with the run; the attachment may serve others.
            db::Statement clear(*m_database, QStringLiteral(
                "select rdb$set_context('USER_SESSION', 'VOLDA_GERACAO', null) from rdb$database"));
            clear.open();
            while (clear.next()) {
            }
        } catch (...) {
        }
        try {
            m_database->rollback();
        } catch (...) {
        }
    }
}

std::unique_ptr<RunLock> RunLock::acquire(db::Connection& connection, const QStringList& folders,
                                          const QString& who, QString* refusal)
{
    std::unique_ptr<RunLock> lock(new RunLock);
    const QString me = description(who);
    for (const QString& folder : folders) {
        if (folder.isEmpty() || !fs::isDirectoryAt(folder))
            continue;
        const QString path = QDir(folder).filePath(lockFileName());
        const QByteArray name = fs::nativeName(path);
        // A folder protected against changes would keep a lock file for
        // good; the run's preparation refuses it, naming the protection.
        if (fs::isChangeProtected(folder) && !fs::existsFollowed(path))
            continue;
        int fd = -1;
        // The file locked must still be the one in the folder: a run that
        // ended meanwhile removed its own.
        for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                break;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                *refusal = busyText(QStringLiteral("na pasta %1").arg(fs::shownName(QDir::toNativeSeparators(folder))),
                                    readHolder(fd));
                ::close(fd);
                return nullptr;   // the locks taken so far go with `lock`
            }
            struct stat held {}, named {};
            if (::fstat(fd, &held) != 0 || ::stat(name.constData(), &named) != 0 || held.st_ino != named.st_ino
                || held.st_dev != named.st_dev) {
                ::close(fd);
                fd = -1;
            }
        }
        if (fd < 0)
            continue;   // a folder the run cannot write fails on its first file, with the reason
        const QByteArray text = me.toUtf8() + '\n';
        if (::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0)
            (void)!::write(fd, text.constData(), size_t(text.size()));
        lock->m_fds.push_back(fd);
        lock->m_paths.push_back(path);
    }

    std::unique_ptr<db::Transaction> tr;
    try {
        ensureLockRow(connection);
        tr = std::make_unique<db::Transaction>(connection);
        db::Statement st(*tr, QStringLiteral("select TIPO from VOLDA_PARAM where TIPO = 'C' with lock"));
        st.open();
        while (st.next()) {
        }
    } catch (const db::DbError& e) {
        if (!e.isLockConflict())
            rethrowWithWaitingRuns(connection, e);
        *refusal = databaseRefusal(connection, e);
        return nullptr;
    }
    // Who runs, where a run refused in another folder can read it.
    {
        db::Statement st(*tr, QStringLiteral(
            "select rdb$set_context('USER_SESSION', 'VOLDA_GERACAO', :QUEM) from rdb$database"));
        st.bind("QUEM", me.left(255));
        st.open();
        while (st.next()) {
        }
    }
    lock->m_database = std::move(tr);
    return lock;
}

} // namespace volda::exportrun
