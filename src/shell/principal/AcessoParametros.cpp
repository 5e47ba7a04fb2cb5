/*
 * Decides from the login data alone whether a menu entry shows; one matching test is enough.
 */
#include "shell/principal/AcessoParametros.h"

namespace volda::shell {

bool ParametrosVisivel(const LoginContext& login)
{
    return login.NomeUsuario == QLatin1String(kUsuarioAdministrador)
           || login.LoginUsuario.contains(u'@') || login.NivelAcesso == u"1";
}

} // namespace volda::shell
