#include "siapc/run/RunContext.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/CamposTCE.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::siapc {

RunContext::RunContext(db::Connection& connection, ui::MessageDialogs& dialogs, RunView& view,
                       PreviousYearServices* previousYear)
    : m_connection(connection), m_dialogs(dialogs), m_view(view), m_previousYear(previousYear)
{
}

void RunContext::ADICIONA_ERRO(const QString& seq, const QString& tipo, const QString& id,
                               const QString& erro, const QString& solucao)
{
    if (errorLog.add(seq, tipo, id, erro, solucao))
        m_errorsLogged = true;
}

QString RunContext::BUSCA_HISTORICO_SAGRES(int sequence)
{
    if (!m_history) {
        std::unordered_map<int, QString> history;
        db::Transaction tr(m_connection, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select discri, seq_sagres from condia_tce"
                                            " where seq_sagres is not null")
                                 + filter.andSql(QString(), QStringLiteral("UG"))
                                 + QStringLiteral(" group by discri, seq_sagres order by seq_sagres"));
        filter.bind(st);
        st.open();
        while (st.next())
            history.try_emplace(int(st.int64("SEQ_SAGRES")), st.text("DISCRI"));
        m_history = std::move(history);
    }
    const auto it = m_history->find(sequence);
    if (it == m_history->end())
        return QString();
    return shell::TIRACARACTERTCE(shell::TrocaQuebraLinha(it->second, QStringLiteral(" ")));
}

QString RunContext::passFolder() const
{
    return (pass == RunPass::Mgs ? CaminhoTXTMGS : CaminhoTXT) + u'/';
}

} // namespace volda::siapc
