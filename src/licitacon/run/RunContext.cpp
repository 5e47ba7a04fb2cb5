#include "licitacon/run/RunContext.h"

namespace volda::licitacon {

RunContext::RunContext(db::Connection& connection, ui::MessageDialogs& dialogs, LicitaconView& view)
    : m_connection(connection), m_dialogs(dialogs), m_view(view)
{
}

bool RunContext::ADICIONA_ERRO(const QString& seq, const QString& tipo, const QString& id,
                               const QString& erro, const QString& solucao)
{
    if (!errorLog.add(seq, tipo, id, erro, solucao))
        return false;
    HOUVE_ERRO = true;
    m_view.errorRowAdded();
    return true;
}

} // namespace volda::licitacon
