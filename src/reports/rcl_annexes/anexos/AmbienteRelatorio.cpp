#include "reports/rcl_annexes/anexos/AmbienteRelatorio.h"

#include "platform/db/Connection.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/CaminhoPorCodigo.h"

namespace volda::anexos {

AmbienteRelatorio AmbienteDoTdm(shell::Tdm& dm)
{
    AmbienteRelatorio a;
    a.conexao = &dm.Conexao();
    const shell::ConfigContext ctx = dm.contexto();
    const shell::CredenciaisBanco cred = dm.credenciais();
    a.abreExercicio = [ctx, cred](int ano) -> std::unique_ptr<db::Connection> {
        try {
            const QString pasta = shell::CaminhoPorCodigo(ctx, QStringLiteral("BA"));
            return db::Connection::open(
                shell::ParametrosConexaoPadrao(cred, pasta + QStringLiteral("KOLV%1.FDB").arg(ano)));
        } catch (const std::exception&) {
            return nullptr;
        }
    };
    const db::MemTable& cli = dm.qrCliente();
    if (cli.rowCount() > 0) {
        a.clnt1 = cli.value(0, QStringLiteral("CLNT1")).toString().trimmed();
        a.endere = cli.value(0, QStringLiteral("ENDERE")).toString().trimmed();
        a.cgc = cli.value(0, QStringLiteral("CGC")).toString().trimmed();
        a.mexer = cli.value(0, QStringLiteral("MEXER")).toString().trimmed();
        a.habitantes = cli.value(0, QStringLiteral("HABITANTES")).toString().trimmed();
    }
    const db::MemTable& logo = dm.cdsLogo();
    if (logo.rowCount() > 0) {
        a.logo = logo.value(0, QStringLiteral("LOGO")).toBytes();
        a.mostraLogo = logo.value(0, QStringLiteral("MOSTRA")).toString().trimmed() == QLatin1String("S");
    }
    return a;
}

} // namespace volda::anexos
