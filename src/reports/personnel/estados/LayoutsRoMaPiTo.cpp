#include "reports/personnel/estados/LayoutsEstaduais.h"

namespace volda::reports::pessoal::estados {

std::vector<EntradaLayoutEstadual> layoutsRoMaPiTo()
{
    return {};
}

} // namespace volda::reports::pessoal::estados
