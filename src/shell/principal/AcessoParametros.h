#pragma once

#include <QString>

#include "shell/basedados/LoginContext.h"

namespace volda::shell {

// The suite's administrator user name (also the login the telemetry never
// reports).
inline constexpr const char kUsuarioAdministrador[] = "SUPORT";

// Whether the main window shows "Parâmetros": for the administrator user
// name (exact), for a login that holds "@", and for access level "1".
bool ParametrosVisivel(const LoginContext& login);

} // namespace volda::shell
