#include "reports/annex/DependenciasAnexo.h"

#include "platform/db/DbError.h"
#include "shell/basedados/FalhaConexao.h"
#include "shell/basedados/ProgramTermination.h"
#include "shell/basedados/Tdm.h"
#include "shell/relatorios/RelatorioLinhaComando.h"

namespace volda::reports::anexo {

DependenciasAnexo dependenciasDoTdm(shell::Tdm& dm, ui::MessageDialogs& dialogs, report::DetailsLog registroDetalhes)
{
    shell::Tdm* tdm = &dm;
    return DependenciasAnexo{
        dm.Conexao(),
        [tdm]() -> db::Connection* {
            try {
                return &tdm->ConexaoAntSemArquivosTexto();
            } catch (const db::DbError& e) {
                // A refused password, a lock or a lost server is not "no
                // database of last year": it is told.
                if (!shell::BancoAusente(e))
                    throw;
                return nullptr;
            } catch (const shell::ErroBancoIndisponivel&) {
                // There, but locked, damaged or forbidden: told, not taken
                // for a missing database.
                throw;
            } catch (const std::exception&) {
                return nullptr;
            }
        },
        dialogs,
        [tdm](const QString& texto) { tdm->TrataErroBanco(texto); },
        dm.Cadcli().Empresa().toInt(),
        false,
        std::move(registroDetalhes),
    };
}

DependenciasAnexo dependenciasSemJanela(shell::ContextoRelatorio& ctx, report::DetailsLog registroDetalhes)
{
    DependenciasAnexo d = dependenciasDoTdm(ctx.dm, ctx.dialogs, std::move(registroDetalhes));
    d.semJanela = true;
    return d;
}

} // namespace volda::reports::anexo
