#include "reports/annex/FalhaRelatorio.h"

#include "platform/db/DbError.h"
#include "shell/erros/MensagemErroBanco.h"

namespace volda::reports::anexo {

report::Failure falhaBanco(const db::DbError& erro)
{
    const shell::ErroBancoTraduzido t = shell::TraduzErroBanco(erro);
    return report::Failure::error(t.mensagem, t.detalhes);
}

report::Failure falhaGravacao(const QString& oQue, const std::exception& erro)
{
    const auto* banco = dynamic_cast<const db::DbError*>(&erro);
    return report::Failure::error(shell::MensagemFalhaGravacao(oQue, erro),
                                  banco ? shell::DetalhesTecnicos(*banco) : QString());
}

} // namespace volda::reports::anexo
