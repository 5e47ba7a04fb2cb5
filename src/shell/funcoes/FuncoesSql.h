#pragma once

#include <QString>

// WHERE-clause pieces for the searches and the annex reports. The terms are
// split at ";" and trimmed (an empty term stays and matches every non-null
// value); apostrophes inside a term are doubled so a term cannot end the
// SQL literal.
namespace volda::shell {

// "(col like 'T1%') OR  (col like 'T2%')": terms upper-cased, matched at the
// start of the column; trimmed.
QString MontaLikeOr(const QString& coluna, const QString& termos);
// " (Upper(col) like 'T1%') AND  (Upper(col) like '%T2%')": the first term
// at the start of the column, the others anywhere; begins with a blank.
QString MontaLikeUpperAnd(const QString& coluna, const QString& termos);

} // namespace volda::shell
