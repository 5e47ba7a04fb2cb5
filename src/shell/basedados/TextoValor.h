#pragma once

#include <QDate>
#include <QString>

#include "platform/db/Value.h"

namespace volda::shell {

// A column value as the data modules hand it on as text: dates as
// "dd/mm/yyyy" (never through the locale), null as empty, the rest as the
// database layer writes them.
QString TextoValor(const db::Value& v);

// "dd/mm/yyyy" (also d/m/yyyy) to a date; a null date for a blank text.
// Throws std::invalid_argument with a Portuguese message for anything else.
QDate DataDeTexto(const QString& texto);

} // namespace volda::shell
