#pragma once

#include <QString>

#include "support/FixtureDatabase.h"

namespace volda::siapc::test {

// Commitment `pkemp` of allocation `ficha`, numbered pkemp * 100 + 23 and
// dated 1 February 2024 (supplier 77, heading 3.3.90.39.01), with one
// liquidation on 10 March and one payment from bank account '5' on 15 March.
inline void seedCommitment(volda::test::FixtureDatabase& db, int pkemp, int ficha, const char* amount,
                           const char* liquidated, const char* paid)
{
    db.exec(QStringLiteral("insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODIF, CATEC, DESDOBRO, PRODU)"
                           " values (%1, %2, %3, '2024-02-01', %4, 77, '3.3.90.39.01', '01', 'SERVICOS')")
                .arg(pkemp).arg(pkemp * 100 + 23).arg(ficha).arg(QLatin1String(amount)));
    db.exec(QStringLiteral("insert into DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, PRODU) values"
                           " (%1, 1, 1, '2024-03-10', %2, 'LIQUIDACAO')")
                .arg(pkemp).arg(QLatin1String(liquidated)));
    db.exec(QStringLiteral("insert into RATEIO_PAGAMENTO (PKEMP, NEMPG, ORDPGSEQ, NUMSUB, DTLAN, VALOR, CONTA)"
                           " values (%1, %2, 1, 1, '2024-03-15', %3, '5')")
                .arg(pkemp).arg(pkemp * 100 + 23).arg(QLatin1String(paid)));
}

} // namespace volda::siapc::test
