#include "reports/annex/FalhaRelatorio.h"

#include "platform/db/DbError.h"
#include "reports/annex/LinhasAnexo.h"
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

report::Status calculaLinhas(LinhasAnexo& linhas, const std::function<report::Status()>& passos)
{
    try {
        report::Status status = passos();
        if (!status)
            linhas.limpa();
        return status;
    } catch (const db::DbError& e) {
        linhas.limpa();
        return falhaBanco(e);
    } catch (...) {
        linhas.limpa();
        throw;
    }
}

} // namespace volda::reports::anexo
