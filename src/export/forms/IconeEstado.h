#pragma once

#include <QIcon>

#include "export/run/RunView.h"

namespace volda::exportrun {

// The state image of a status-list row (a coloured disc per state), shared
// by the generation screens.
QIcon IconeEstadoArquivo(FileStatus status);

} // namespace volda::exportrun
