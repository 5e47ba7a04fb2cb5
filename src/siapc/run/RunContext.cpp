#include "siapc/run/RunContext.h"

#include <stdexcept>

#include "platform/db/Transaction.h"

namespace volda::siapc {

RunContext::RunContext(db::Connection& connection, ui::MessageDialogs& dialogs, RunView& view,
                       PreviousYearServices* previousYear)
    : m_connection(connection), m_dialogs(dialogs), m_view(view), m_previousYear(previousYear)
{
}

RunContext::~RunContext() = default;

RunContext::Snapshot RunContext::beginSnapshot()
{
    if (m_snapshot)
        throw std::logic_error("the run's snapshot is open already");
    m_snapshot = std::make_unique<db::Transaction>(m_connection, db::Transaction::Mode::ReadOnlySnapshot);
    return Snapshot(*this);
}

db::Transaction& RunContext::snapshot() const
{
    if (!m_snapshot)
        throw std::logic_error("no snapshot open: a file reads only within its run's snapshot");
    return *m_snapshot;
}

RunContext::Snapshot::~Snapshot()
{
    // Read only: there is nothing to keep, and ending it cannot fail the run.
    if (m_ctx)
        m_ctx->m_snapshot.reset();
}

void RunContext::ADICIONA_ERRO(const QString& seq, const QString& tipo, const QString& id,
                               const QString& erro, const QString& solucao)
{
    if (errorLog.add(seq, tipo, id, erro, solucao))
        m_errorsLogged = true;
}

QString RunContext::passFolder() const
{
    return (pass == RunPass::Mgs ? prep.CaminhoTXTMGS : prep.CaminhoTXT) + u'/';
}

} // namespace volda::siapc
