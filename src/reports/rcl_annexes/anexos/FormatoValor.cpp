/*
 * Turns a decimal into report text plus "%", without multiplying by 100.
 */
#include "reports/rcl_annexes/anexos/FormatoValor.h"

#include "shell/funcoes/FuncoesNumero.h"

namespace volda::anexos {

QString FormataPercentual(const Decimal& valor)
{
    return shell::FormataValorRelatorio(valor) + u'%';
}

} // namespace volda::anexos
