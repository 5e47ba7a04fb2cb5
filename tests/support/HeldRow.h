#pragma once

#include <memory>

#include <QString>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::test {

// Another user holding rows: `sql` (an update) runs on an attachment of its
// own in a transaction left open until release() or the end of the object,
// which roll it back; release() also detaches.
class HeldRow {
public:
    HeldRow(const db::ConnectionParams& params, const QString& sql)
        : m_conn(db::Connection::open(params)), m_tr(std::make_unique<db::Transaction>(*m_conn))
    {
        db::Statement hold(*m_tr, sql);
        hold.execute();
    }

    // The rows are free again, the attachment gone.
    void release()
    {
        if (m_tr)
            m_tr->rollback();
        m_tr.reset();
        m_conn.reset();
    }

private:
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<db::Transaction> m_tr;
};

} // namespace volda::test
