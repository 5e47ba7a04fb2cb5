/*
 * Runs a piece of work without a window and turns each way it can end into an exit code. The data
 * module is created, the start-up checks run, and only a pass calls the body. Exceptions of
 * standard type are turned into codes and, apart from ProgramTermination, into text on the error
 * stream. A received termination signal takes precedence over a failure, but not over a completed
 * or refused run.
 */
#include "shell/principal/EntradaSemJanela.h"

#include <optional>

#include "platform/db/DbError.h"
#include "platform/process/SinaisTermino.h"
#include "shell/basedados/ProgramTermination.h"
#include "shell/basedados/Tdm.h"
#include "shell/erros/MensagemErroBanco.h"
#include "shell/principal/VerificacoesInicio.h"

namespace volda::shell {

int ExecutaEntradaSemJanela(const ConfigContext& config, const CredenciaisBanco& credenciais,
                            ui::MessageDialogs& dialogs, QTextStream& err,
                            CodigosSaidaEntrada codigos, const std::function<int(Tdm&)>& corpo)
{
    const auto interrompida = [&] {
        err << codigos.textoInterrompida.arg(platform::NomeSinal(platform::SinalTerminoRecebido())) << Qt::endl;
        return codigos.interrompida;
    };
    int codigo = codigos.falha;
    try {
        // The data module is closed (its attachments detached) before the
        // exit code is decided.
        Tdm dm(config, dialogs, credenciais);
        if (!PassaVerificacoesInicio(dm, dialogs))
            codigo = codigos.recusada;
        else
            codigo = corpo(dm);
    } catch (const ProgramTermination& e) {
        // Nothing is printed here, and control goes on to the signal check below, where a plain
        // failure can still become an interruption.
        codigo = e.bancoEmUso() ? codigos.bancoEmUso.value_or(codigos.recusada) : codigos.falha;
    } catch (const db::DbError& e) {
        // The signal is tested first, since an error raised while stopping would otherwise be
        // reported as a database failure.
        if (platform::SinalTerminoRecebido() != 0)
            return interrompida();
        const ErroBancoTraduzido t = TraduzErroBanco(e);
        err << t.mensagem << Qt::endl << QStringLiteral("Detalhes técnicos:") << Qt::endl << t.detalhes << Qt::endl;
        return codigos.falha;
    } catch (const std::exception& e) {
        if (platform::SinalTerminoRecebido() != 0)
            return interrompida();
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return codigos.falha;
    }
    // A signal that came after the work was done (files published, PDF
    // written) changes nothing: its result stands.
    if (platform::SinalTerminoRecebido() != 0 && (codigo == codigos.interrompida || codigo == codigos.falha))
        return interrompida();
    return codigo;
}

} // namespace volda::shell
