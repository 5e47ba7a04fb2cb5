#include "export/run/WaitingRuns.h"

#include <vector>

#include "export/run/RunRecord.h"
#include "platform/db/DbError.h"
#include "shell/erros/MensagemErroBanco.h"

namespace volda::exportrun {

void rethrowWithWaitingRuns(db::Connection& connection, const db::DbError& error)
{
    std::vector<RunRecord::Pending> waiting;
    try {
        waiting = RunRecord::pending(connection);
    } catch (const db::DbError&) {
        // A database that cannot be read either: the cause alone.
    }
    if (waiting.empty())
        throw error;
    QString text = shell::TraduzErroBanco(error).mensagem;
    QStringList who;
    for (const RunRecord::Pending& p : waiting)
        who << (p.who.trimmed().isEmpty() ? QStringLiteral("não identificada") : p.who.trimmed());
    if (who.size() == 1)
        text += QStringLiteral(" Uma geração anterior (%1) parou antes do fim e espera ser resolvida: a próxima "
                               "geração que puder gravar na Base de Dados a resolve antes de qualquer outra coisa.")
                    .arg(who.first());
    else
        text += QStringLiteral(" %1 gerações anteriores (%2) pararam antes do fim e esperam ser resolvidas: a "
                               "próxima geração que puder gravar na Base de Dados as resolve antes de qualquer "
                               "outra coisa.")
                    .arg(who.size())
                    .arg(who.join(QStringLiteral("; ")));
    throw RunError(text);
}

} // namespace volda::exportrun
