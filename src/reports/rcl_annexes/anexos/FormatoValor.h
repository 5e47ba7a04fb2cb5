#pragma once

#include <QString>

#include "platform/db/Decimal.h"

namespace volda::anexos {

// A percentage as the councillors'-pay statement prints it ("0.00%" in
// Brazilian form): "12,34%".
QString FormataPercentual(const Decimal& valor);

} // namespace volda::anexos
