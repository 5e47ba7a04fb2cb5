#include "shell/principal/EntradaSemJanela.h"

#include <optional>

#include "platform/db/DbError.h"
#include "shell/basedados/ProgramTermination.h"
#include "shell/basedados/Tdm.h"
#include "shell/erros/MensagemErroBanco.h"
#include "shell/principal/VerificacoesInicio.h"

namespace volda::shell {

int ExecutaEntradaSemJanela(const ConfigContext& config, const CredenciaisBanco& credenciais,
                            ui::MessageDialogs& dialogs, QTextStream& err,
                            CodigosSaidaEntrada codigos, const std::function<int(Tdm&)>& corpo)
{
    try {
        Tdm dm(config, dialogs, credenciais);
        if (!PassaVerificacoesInicio(dm, dialogs))
            return codigos.recusada;
        return corpo(dm);
    } catch (const ProgramTermination&) {
        return codigos.falha;
    } catch (const db::DbError& e) {
        const ErroBancoTraduzido t = TraduzErroBanco(e);
        err << t.mensagem << Qt::endl << QStringLiteral("Detalhes técnicos:") << Qt::endl << t.detalhes << Qt::endl;
        return codigos.falha;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return codigos.falha;
    }
}

} // namespace volda::shell
