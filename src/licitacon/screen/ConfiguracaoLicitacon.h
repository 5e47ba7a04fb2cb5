#pragma once

#include <QString>

#include "shell/config/ConfigContext.h"

namespace volda::licitacon {

// The export screen's choices kept per user in "VOLDAPARAM.ini", section
// VOLDA.
struct ConfiguracaoLicitacon {
    QString caminho;        // CAMINHOLC: output folder
    QString geraPor;        // GERALICITACONPOR: "ENTIDADE" or "GRUPO DE ENTIDADE"
    QString painelErro;     // PNLERRO: splitter position in percent
};

ConfiguracaoLicitacon LeConfiguracaoLicitacon(const shell::ConfigContext& ctx);
// False when the file cannot be written.
bool GravaConfiguracaoLicitacon(const shell::ConfigContext& ctx, const ConfiguracaoLicitacon& cfg);

// Where the error grid opens when the first error of a run is logged: the
// stored PNLERRO when it holds a whole percentage from 0 to 90, else 70, so
// the grid always shows a run's errors.
int PosicaoPainelErro(const QString& pnlErro);

// "L I C I T A C O N .::: " + exercise + " :::. "
QString TituloLicitacon(const QString& exercicio);

} // namespace volda::licitacon
