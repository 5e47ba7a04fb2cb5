#pragma once

#include "shell/basedados/ParametrosConexao.h"
#include "shell/config/ConfigContext.h"
#include "shell/erros/TrataErroBanco.h"

namespace volda::shell {

class TCadCli;

// The translator's look-ups on a connection of their own, opened for one
// look-up and closed after it: the database "KOLV" + Ano + ".FDB" of the
// configuration folder's Kolv.ini in the folder of path code "B". Any
// failure answers nothing.
class ConsultasErroBancoConexao : public ConsultasErroBanco {
public:
    // `cadcli` (may be null) supplies the database filter.
    ConsultasErroBancoConexao(ConfigContext ctx, CredenciaisBanco credenciais, TCadCli* cadcli);

    std::optional<ParametrosDesconto> parametrosDesconto() override;
    std::optional<BloqueioBanco> bloqueioBanco() override;

private:
    ConfigContext m_ctx;
    CredenciaisBanco m_credenciais;
    TCadCli* m_cadcli;
};

} // namespace volda::shell
