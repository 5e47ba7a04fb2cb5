#pragma once

#include <QString>

#include "export/run/StatusColumns.h"

namespace volda::siapc {

using exportrun::CONTA_LINHAS_ARQUIVO;
using exportrun::tamanhoArquivo;
using exportrun::tamanhoTexto;

// NIVEL_RUBRICA: level "1".."8" of a 15-digit expense heading from its first
// group of zeros, "0" otherwise.
QString NIVEL_RUBRICA(const QString& rubrica);

} // namespace volda::siapc
