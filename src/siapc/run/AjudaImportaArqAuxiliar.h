#pragma once

#include <QString>

namespace volda::ui {
class MessageDialogs;
}

namespace volda::siapc {

// The help on the previous-year data source of the parameters dialog:
// the old way ("A", last year's files in the auxiliary folder) and the new
// way ("N", the tables imported into the database).
QString TextoAjudaImportaArqAuxiliar();
// Shows that text as an information message (button OK).
void AjudaImportaArqAuxiliar(ui::MessageDialogs& dialogos);

} // namespace volda::siapc
