/*
 * Holds what changes during a run: its transaction, its staged files and the owner of the record
 * being written. A writer names the owner first, and errors logged from then on add that owner to
 * `held`, which the marking later subtracts from `written`.
 */
#include "licitacon/run/RunContext.h"

#include "platform/db/Transaction.h"

namespace volda::licitacon {

RunContext::RunContext(db::Connection& connection, ui::MessageDialogs& dialogs, LicitaconView& view)
    : m_connection(connection), m_dialogs(dialogs), m_view(view), m_files(std::make_unique<exportrun::RunFileSet>())
{
}

// The log, `held`, `written` and the flags are not reset here; GERA_LICITACON clears them just
// before this call.
void RunContext::startRun()
{
    m_documentNames.clear();
    m_files = std::make_unique<exportrun::RunFileSet>();
    replacedAsAsked.clear();
}

RunContext::~RunContext()
{
    rollbackTransaction();
}

db::Transaction& RunContext::transaction()
{
    // Once the transaction has ended, the next call replaces it, and references returned earlier
    // dangle.
    if (!m_transaction || !m_transaction->isActive())
        m_transaction = std::make_unique<db::Transaction>(m_connection, db::Transaction::Mode::Snapshot);
    return *m_transaction;
}

void RunContext::rollbackTransaction() noexcept
{
    if (m_transaction && m_transaction->isActive()) {
        // The destructor comes through here too, so a failing rollback must not throw.
        try {
            m_transaction->rollback();
        } catch (...) {
        }
    }
    m_transaction.reset();
}

void RunContext::recordOfProcurement(qint64 numlic)
{
    noRecordOwner();
    m_ownerProcurement = numlic;
}

void RunContext::recordOfContract(const QString& codigo)
{
    // Clearing first leaves one kind of owner set at a time.
    noRecordOwner();
    m_ownerContract = codigo;
}

void RunContext::recordNamedBy(std::function<HeldRecords()> naming)
{
    noRecordOwner();
    m_naming = std::move(naming);
}

void RunContext::noRecordOwner()
{
    // Not 0, which ADICIONA_ERRO takes as an owner.
    m_ownerProcurement = -1;
    m_ownerContract.clear();
    m_naming = nullptr;
    m_named.reset();
}

bool RunContext::ADICIONA_ERRO(const QString& seq, const QString& tipo, const QString& id,
                               const QString& erro, const QString& solucao)
{
    // Held even when the log already has the row: the record is still wrong.
    if (m_ownerProcurement >= 0)
        held.procurements.insert(m_ownerProcurement);
    else if (!m_ownerContract.isEmpty())
        held.contracts.insert(m_ownerContract);
    else if (m_naming) {
        // Later errors on the same record reuse the first answer.
        if (!m_named)
            m_named = m_naming();
        held.procurements.unite(m_named->procurements);
        held.contracts.unite(m_named->contracts);
    }
    if (!errorLog.add(seq, tipo, id, erro, solucao))
        return false;
    HOUVE_ERRO = true;
    m_view.errorRowAdded();
    return true;
}

} // namespace volda::licitacon
