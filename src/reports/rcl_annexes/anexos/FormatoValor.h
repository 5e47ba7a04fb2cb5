#pragma once

#include <QString>

#include "platform/db/Decimal.h"

namespace volda::anexos {

// Amounts as the statements print them ("#,0.00;-#,0.00" in Brazilian
// form): "1.234,50", "-0,75". No locale state is read.
QString FormataValor(const Decimal& valor);
// The same for a field's plain text ("1234.5"); other text stays as it is.
QString FormataValorTexto(const QString& texto);
// A percentage with two decimals and the sign: "12,34%".
QString FormataPercentual(const Decimal& valor);

} // namespace volda::anexos
