#pragma once

#include <vector>

#include <QString>

#include "export/run/EntityFilter.h"

namespace volda::db {
class Connection;
}

namespace volda::licitacon {

// Rows a recorded run (one that stopped and waits to be resolved, table
// VOLDA_GERACAO) marked as sent in one entity, that are still sent: what the
// sent-rows screen of that entity lists and can release.
struct MarcasEmEspera {
    int empresa = 0;
    QString nome;   // TABEMPRESA.NOME; empty when it has none
    int licitacoes = 0;
    int contratos = 0;
};

// Those of the entities outside `escopo`, by entity code; none where the
// database has no run record tables yet.
std::vector<MarcasEmEspera> marcasEmEsperaFora(db::Connection& connection, const exportrun::EntityFilter& escopo);

// The screen's warning about them (Portuguese); empty when there are none.
QString avisoMarcasEmEspera(const std::vector<MarcasEmEspera>& fora);

} // namespace volda::licitacon
