#include "reports/personnel/ConsultasAnexoRgf1.h"

namespace volda::reports::pessoal {

ConsultaRgf1 consultaLinha(const EstadoAnexoRgf1&, int, int, bool, const QString&, const QString&)
{
    return {};
}

ConsultaRgf1 consultaDetalhe(int, const QString&)
{
    return {};
}

} // namespace volda::reports::pessoal
