#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QString>

class QWidget;

namespace volda::shell {
class Tdm;
}

namespace volda::exportrun {

// Pieces the generation screens' factories share: the entity and group
// searches over the shared data module, and the folder of the error log.
using PesquisaTela = std::function<std::optional<std::pair<QString, QString>>(QWidget* parent)>;
PesquisaTela PesquisaEntidadeTela(shell::Tdm& dm);
PesquisaTela PesquisaGrupoTela(shell::Tdm& dm);
// The error log goes to the program's folder, or to the per-user data
// folder when that cannot be written.
QString PastaLogErros(const QString& pastaPrograma);

} // namespace volda::exportrun
