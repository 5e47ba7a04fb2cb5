#include "export/run/PreChecks.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::exportrun {

QString exerciseOf(db::Connection& connection)
{
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("SELECT MEXER FROM CADCLI"));
    st.open();
    return st.next() ? st.text(0).trimmed() : QString();
}

} // namespace volda::exportrun
