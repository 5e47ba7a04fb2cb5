#pragma once

#include <QIcon>

#include "siapc/run/RunView.h"

namespace volda::siapc {

// The state image of a status-list row (a coloured disc per state), shared
// by the generation screens.
QIcon IconeEstadoArquivo(FileStatus status);

} // namespace volda::siapc
