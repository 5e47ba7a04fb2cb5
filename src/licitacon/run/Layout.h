#pragma once

#include <QDate>
#include <QString>

namespace volda::licitacon {

// LicitaCon layout version of a run, fixed by the period end: "1.3" up to
// November 2017, "1.4" from December 2017 to January 2019, "1.4A" after.
// Writers add their trailing fields by it.
enum class Layout { V1_3, V1_4, V1_4A };

Layout layoutFor(const QDate& end);
QString layoutText(Layout layout);

} // namespace volda::licitacon
