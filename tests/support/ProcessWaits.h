#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

// Waits of the tests that drive the program from outside: each polls a
// condition with a bound, none sleeps hoping something happened.
namespace volda::test {

// `condition` asked every 20 ms until it holds or `timeoutMs` passed; its
// last answer.
template <class Condition>
bool waitUntil(Condition condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (condition())
            return true;
        if (clock.elapsed() >= timeoutMs)
            return condition();
        QThread::msleep(20);
    }
}

// Whether `signal`, sent to process `pid`, is no longer pending: its handler
// has taken it (the signal masks of /proc/<pid>/status). A process that is
// gone has nothing pending.
inline bool signalTaken(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    const quint64 bit = quint64(1) << (signal - 1);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigPnd:") && !line.startsWith("ShdPnd:"))
            continue;
        bool ok = false;
        const quint64 pending = line.mid(7).trimmed().toULongLong(&ok, 16);
        if (!ok || (pending & bit))
            return false;
    }
    return true;
}

// Whether the main thread of process `pid` waits in poll (7) or ppoll (271),
// as its event loop does between events (/proc/<pid>/syscall).
inline bool waitsInPoll(qint64 pid)
{
    QFile syscall(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!syscall.open(QIODevice::ReadOnly))
        return false;
    const QByteArray number = syscall.readAll().split(' ').value(0).trimmed();
    return number == "7" || number == "271";
}

// Whether an attachment of process `pid` runs a statement on `table` (the
// monitoring tables): with another user holding the row it needs, the
// statement waits there for the lock.
inline bool waitsOnLock(db::Connection& monitor, qint64 pid, const QString& table)
{
    db::Transaction tr(monitor, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select count(*) from MON$STATEMENTS S join MON$ATTACHMENTS A "
                                        "on A.MON$ATTACHMENT_ID = S.MON$ATTACHMENT_ID where A.MON$REMOTE_PID = ? "
                                        "and S.MON$STATE = 1 and S.MON$SQL_TEXT containing ?"));
    st.bind(0, pid).bind(1, table);
    st.open();
    return st.next() && st.int64(0) > 0;
}

} // namespace volda::test
