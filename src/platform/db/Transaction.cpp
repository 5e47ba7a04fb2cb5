/*
 * Runs a Firebird transaction from start to end. The constructors only record mode and table;
 * start() turns them into a parameter block and obtains the handle m_tra, whose being non-null is
 * what "active" means everywhere here. commit() and rollback() drop the cursors of the registered
 * statements before ending it, after which start() may be called again with the same settings.
 */
#include "platform/db/Transaction.h"

#include <algorithm>

#include <firebird/Interface.h>
#include <ibase.h>

#include "platform/db/Connection.h"
#include "platform/db/FbStatus.h"
#include "platform/db/Statement.h"

using namespace Firebird;

namespace volda::db {

Transaction::Transaction(Connection& conn, Mode mode) : m_conn(conn), m_mode(mode)
{
    start();
}

Transaction::Transaction(Connection& conn, const QString& reservedTable)
    : m_conn(conn), m_mode(Mode::ReadWrite), m_reserved(reservedTable.toUtf8())
{
    start();
}

std::unique_ptr<Transaction> Transaction::holdingAgainstWriters(Connection& conn, const QString& table)
{
    return std::unique_ptr<Transaction>(new Transaction(conn, Mode::ReadOnly, table));
}

Transaction::Transaction(Connection& conn, Mode mode, const QString& heldTable)
    : m_conn(conn), m_mode(mode), m_reserved(heldTable.toUtf8()), m_holdRead(true)
{
    start();
}

Transaction::~Transaction()
{
    // Statements may outlive this object, so they are told first, while it is still whole.
    for (Statement* s : m_statements)
        s->forgetTransaction();
    if (!m_tra)
        return;
    // The status is read by hand here, since a throwing check() must not leave a destructor.
    FbStatus st;
    m_tra->rollback(&st);
    if (st.failed()) {
        // Lost connection: nothing left to undo on this side.
        st.clear();
        m_tra->release();
    }
    m_tra = nullptr;
}

void Transaction::start()
{
    if (m_tra)
        throw DbError(QStringLiteral("A transação já está ativa."));
    if (!m_conn.isOpen())
        throw DbError(QStringLiteral("Conexão com o banco de dados não está aberta."));
    FbStatus st;
    IXpbBuilder* tpb = Connection::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    st.check();
    const bool snapshot = m_mode == Mode::Snapshot || m_mode == Mode::ReadOnlySnapshot;
    const bool readOnly = m_mode == Mode::ReadOnly || m_mode == Mode::ReadOnlySnapshot;
    if (snapshot) {
        tpb->insertTag(&st, isc_tpb_concurrency);
    } else {
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
    }
    // A held table forces 0, hence nowait, whatever the connection says; a setting of 5 gives wait
    // plus a 5 second limit.
    const int lockTimeout = m_holdRead ? 0 : m_conn.params().lockTimeoutSeconds;
    if (lockTimeout > 0) {
        tpb->insertTag(&st, isc_tpb_wait);
        tpb->insertInt(&st, isc_tpb_lock_timeout, lockTimeout);
    } else {
        tpb->insertTag(&st, isc_tpb_nowait);
    }
    tpb->insertTag(&st, readOnly ? isc_tpb_read : isc_tpb_write);
    // The sharing level applies to the table named just before it, so these two stay together in
    // this order.
    if (!m_reserved.isEmpty()) {
        tpb->insertString(&st, m_holdRead ? isc_tpb_lock_read : isc_tpb_lock_write, m_reserved.constData());
        tpb->insertTag(&st, isc_tpb_protected);
    }
    const unsigned len = tpb->getBufferLength(&st);
    const unsigned char* buf = tpb->getBuffer(&st);
    if (st.failed()) {
        DbError e = st.error();
        tpb->dispose();
        throw e;
    }
    ITransaction* tra = m_conn.attachment()->startTransaction(&st, len, buf);
    // Disposed before the check, so that a refused start does not leak the builder; m_tra is set
    // only after it and stays null on failure.
    tpb->dispose();
    st.check();
    m_tra = tra;
    // Only successful starts take a number: objects started first and second get 1 and 2, and
    // restarting the first gives it 3.
    static std::uint64_t s_next = 0;
    m_serial = ++s_next;
}

void Transaction::commit()
{
    if (!m_tra)
        throw DbError(QStringLiteral("Nenhuma transação ativa para confirmar."));
    closeCursors();
    FbStatus st;
    m_tra->commit(&st);
    st.check();   // still active on failure: the destructor rolls it back
    m_tra = nullptr;
}

void Transaction::rollback()
{
    if (!m_tra)
        throw DbError(QStringLiteral("Nenhuma transação ativa para desfazer."));
    closeCursors();
    FbStatus st;
    m_tra->rollback(&st);
    if (st.failed()) {
        DbError e = st.error();
        // Firebird frees the handle itself only when the call succeeds; after a failure it is
        // released here, leaving the object inactive and ready for start().
        m_tra->release();
        m_tra = nullptr;
        throw e;
    }
    m_tra = nullptr;
}

void Transaction::attachStatement(Statement* st)
{
    m_statements.push_back(st);
}

void Transaction::detachStatement(Statement* st)
{
    m_statements.erase(std::remove(m_statements.begin(), m_statements.end(), st),
                       m_statements.end());
}

void Transaction::closeCursors()
{
    // The statements stay registered, so they can be executed again later.
    for (Statement* s : m_statements)
        s->dropCursor();
}

} // namespace volda::db
