/*
 * Gathers from the data module what a report needs: the current connection, two functions for
 * other exercises' databases, and the header texts and logo. The texts and the logo are copied
 * once, at the call, while the connection is only borrowed, so the data module must outlive the
 * result. Opening another exercise goes through three steps: find the path, open it, and check
 * that the database belongs to this system.
 */
#include "reports/rcl_annexes/anexos/AmbienteRelatorio.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "shell/basedados/FalhaConexao.h"
#include "shell/basedados/ParametrosConexao.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/CaminhoPorCodigo.h"

namespace volda::anexos {

AmbienteRelatorio AmbienteDoTdm(shell::Tdm& dm)
{
    AmbienteRelatorio a;
    a.conexao = &dm.Conexao();
    const shell::ConfigContext ctx = dm.contexto();
    const shell::CredenciaisBanco cred = dm.credenciais();
    a.localExercicio = [ctx](int ano) { return shell::CaminhoBancoExercicio(ctx, ano); };
    // `local` is a copy of the path function, since `a` itself is a local of this call; ctx and
    // cred are likewise captured by value.
    a.abreExercicio = [ctx, cred, local = a.localExercicio](int ano) -> std::unique_ptr<db::Connection> {
        const QString caminho = local(ano);
        if (caminho.isEmpty())
            return nullptr;
        std::unique_ptr<db::Connection> base;
        try {
            base = db::Connection::open(shell::ParametrosConexaoPadrao(cred, caminho));
        } catch (const db::DbError& e) {
            // Only a database that is not there is "no database of that
            // year"; a lock, no permission, a damaged file, a refused
            // password or a lost server is told by its cause.
            const shell::CausaFalhaConexao causa = shell::ClassificaFalhaConexao(e, caminho);
            if (causa == shell::CausaFalhaConexao::ArquivoAusente)
                return nullptr;
            throw ErroRelatorio(shell::MensagemFalhaBancoAnterior(causa, caminho));
        }
        // Checked only once the base is open, because the test reads the database itself; on the
        // throw, the unique_ptr releases the connection.
        if (const QString alheia = shell::MensagemBancoDeOutroSistema(*base, caminho); !alheia.isEmpty())
            throw ErroRelatorio(alheia);
        return base;
    };
    const db::MemTable& cli = dm.qrCliente();
    // Without a client row the texts stay empty, including `mexer`, from which ModuloRelatorio
    // takes its exercise year.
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
        // Only an "S" shows the logo; another value, or no logo row, leaves it hidden.
        a.mostraLogo = logo.value(0, QStringLiteral("MOSTRA")).toString().trimmed() == QLatin1String("S");
    }
    return a;
}

} // namespace volda::anexos
