#pragma once

#include <QString>

#include "shell/config/ConfigContext.h"

namespace volda::exportrun {

// The editor of BLOCO_NOTAS (section VOLDA of the program's Kolv.ini) when
// it names an existing file; empty otherwise.
QString EditorBlocoNotas(const shell::ConfigContext& ctx);

} // namespace volda::exportrun
