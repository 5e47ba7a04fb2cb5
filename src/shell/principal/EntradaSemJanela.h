#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QTextStream>

#include "shell/basedados/ParametrosConexao.h"
#include "shell/config/ConfigContext.h"

namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

class Tdm;

// Exit codes of a headless entry for the two ends it decides itself.
struct CodigosSaidaEntrada {
    int recusada;   // the start-up checks refused (schema too old)
    int falha;      // database missing, or an error escaped the body
    // A termination signal came (SIGTERM, SIGINT, SIGHUP) and the body
    // stopped as on a cancel or failed: `textoInterrompida` is printed with
    // the signal's name for %1. A body that completed keeps its own code.
    int interrompida = 4;
    QString textoInterrompida = QStringLiteral(
        "Geração interrompida por um sinal do sistema (%1): a pasta mantém os arquivos da geração anterior.");
    // The exercise's database is held by another process (another run or
    // program on the embedded engine): a refusal, told by the attach's own
    // box. Unset: `recusada`.
    std::optional<int> bancoEmUso;
};

// The frame of every headless entry (`volda --siapc`, `--licitacon`,
// `--relatorio NAME`): creates the shared data module (the exercise's
// database tested and opened), passes the same start-up checks as the
// window (PassaVerificacoesInicio) and only then runs `corpo`, whose result
// is the exit code, unless a termination signal came (`interrompida`). An error that escapes is written to `err` as a
// Portuguese sentence (technical detail after it) and gives `falha`.
int ExecutaEntradaSemJanela(const ConfigContext& config, const CredenciaisBanco& credenciais,
                            ui::MessageDialogs& dialogs, QTextStream& err,
                            CodigosSaidaEntrada codigos, const std::function<int(Tdm&)>& corpo);

} // namespace volda::shell
