#pragma once

#include <QString>

#include "shell/funcoes/FuncoesTexto.h"

// Text helpers of the error translation.
namespace volda::shell {

// Upper-cases every letter one character for one (accented ones too, as the
// suite's messages are compared in capitals), so positions found in the
// result are positions in the original text.
inline QString upperText(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        c = c.toUpper();
    return r;
}

} // namespace volda::shell
