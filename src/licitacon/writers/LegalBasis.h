#pragma once

#include <QString>

namespace volda::licitacon {

// CD_TIPO_FUNDAMENTACAO of a procurement: the legal-basis label stored in
// CADLIC.ARTIGO_INCISO, compared exactly with the labels the procurement
// module offers; empty for any other text.
QString codigoFundamentacao(const QString& artigoInciso);

} // namespace volda::licitacon
