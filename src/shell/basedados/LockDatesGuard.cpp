/*
 * Lifts the entities' lock dates for a stretch of work and puts them back afterwards. The
 * constructor first saves the dates, then clears them; restoreRows does the putting back for the
 * constructor's failure path, for restore() and for the destructor. m_restored keeps the
 * destructor from repeating a restore already tried.
 */
#include "shell/basedados/LockDatesGuard.h"

#include <exception>
#include <set>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/Tdm.h"

namespace volda::shell {

namespace {

const QString kSqlTravas = QStringLiteral(
    "SELECT EMPRESA, TRAVA, TRAVADIARIO FROM TABEMPRESA WHERE  COALESCE(INCORPORADO,'N')<>'S' ORDER BY EMPRESA");

} // namespace

LockDatesGuard::LockDatesGuard(Tdm& dm)
    : m_dm(dm)
{
    {
        // The inner block ends this reading transaction before the clearing calls begin.
        db::Transaction tr(m_dm.Conexao(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, kSqlTravas);
        st.open();
        while (st.next())
            m_travas.push_back({int(st.int64("EMPRESA")), st.date("TRAVA"), st.date("TRAVADIARIO")});
    }
    std::size_t limpas = 0;
    try {
        for (const Trava& t : m_travas) {
            // Counted before the calls: a failure on the second leaves the
            // first cleared, and this row must be put back too.
            ++limpas;
            m_dm.LimpaTravaEntidade(QStringLiteral("TDO"), t.empresa);
            m_dm.LimpaTravaEntidade(QStringLiteral("TRA"), t.empresa);
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the rows are put back here. If
        // the third entity fails, `limpas` is 3 and the first three are restored.
        try {
            restoreRows(limpas);
        } catch (...) {
            // The clearing error is the one to report.
        }
        m_restored = true;
        throw;
    }
}

LockDatesGuard::~LockDatesGuard()
{
    if (m_restored)
        return;
    try {
        restore();
    } catch (...) {
    }
}

void LockDatesGuard::restore()
{
    // Set before the work, so that a failure thrown from here does not make the destructor try
    // again.
    m_restored = true;
    restoreRows(m_travas.size());
}

void LockDatesGuard::restoreRows(std::size_t count)
{
    // Read afresh, since the work in between may have removed entities.
    std::set<int> existentes;
    {
        db::Transaction tr(m_dm.Conexao(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, kSqlTravas);
        st.open();
        while (st.next())
            existentes.insert(int(st.int64("EMPRESA")));
    }
    std::exception_ptr primeiro;
    for (std::size_t i = 0; i < count && i < m_travas.size(); ++i) {
        const Trava& t = m_travas[i];
        if (!existentes.count(t.empresa))
            continue;
        try {
            m_dm.AjustaTravaEntidade(QStringLiteral("TDO"), t.empresa, t.travaDiario);
            m_dm.AjustaTravaEntidade(QStringLiteral("TRA"), t.empresa, t.trava);
        } catch (...) {
            if (!primeiro)
                primeiro = std::current_exception();
        }
    }
    if (primeiro)
        std::rethrow_exception(primeiro);
}

} // namespace volda::shell
