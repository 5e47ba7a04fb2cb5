#pragma once

#include <QString>

namespace volda::siapc {

// The owner a run folder was written for, read from its path: the last
// component "UG_<n>" or "GRUPO_<n>" (as the run folders are named, any
// case); empty when the path names none.
QString DonoDaPasta(const QString& pasta);

// When last year's folder `pasta` belongs to another owner than the run's
// (`porGrupo`, `codigo`): the sentences that name both and say why that is
// wrong; empty when it is the run's own or names no owner.
QString PastaDeOutroDono(const QString& pasta, bool porGrupo, const QString& codigo);
// The same, asking whether to go on with the folder.
QString PerguntaPastaDeOutroDono(const QString& pasta, bool porGrupo, const QString& codigo);

} // namespace volda::siapc
