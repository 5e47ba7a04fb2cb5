#include "shell/funcoes/CamposTCE.h"

#include "shell/funcoes/FuncoesCampo.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::shell {

QString TIRACARACTERTCE(const QString& valor)
{
    return detail::limpaTextoTCE(valor, false);
}

// The clean-up steps before the zero fill neither add nor remove a digit,
// so only the final fill is run.
QString NUMERICOTCE(const QString& CAMPO, int Zeros)
{
    return StrZeroDigitos(CAMPO, Zeros);
}

QString STRZEROTCE(const QString& Texto, int Casas)
{
    return StrZeroDigitos(Texto, Casas);
}

// The clean-up upper-cases the text first, so x becomes X; nothing else it
// does touches digits or the letter.
QString NUMERICOXTCE(const QString& campo, int Zeros)
{
    return StrZeroDigitosX(upperAscii(campo), Zeros);
}

} // namespace volda::shell
