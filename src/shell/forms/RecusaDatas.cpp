#include "shell/forms/RecusaDatas.h"

#include "controls/forms/TEvDateEdit.h"
#include "shell/funcoes/Recusas.h"

namespace volda::shell {

void RecusaDatasComAviso(ui::MessageDialogs& dialogos,
                         std::initializer_list<std::pair<controls::TEvDateEdit*, QString>> campos)
{
    for (const auto& [campo, rotulo] : campos)
        campo->setOnDateError([&dialogos, rotulo = rotulo](controls::TEvDateEdit& e) {
            MostraRecusa(dialogos, RecusaDataInvalida(rotulo, e.text()));
        });
}

} // namespace volda::shell
