#pragma once

#include <QString>

namespace volda::shell {

// Who is using the program, as the suite's main module hands it over. Set
// once by the main window when it is created; read by the telemetry (the
// login) and by the main window (what the user may see).
struct LoginContext {
    QString LoginUsuario;
    QString NomeUsuario;
    QString NivelAcesso;   // at most 3 characters
};

} // namespace volda::shell
