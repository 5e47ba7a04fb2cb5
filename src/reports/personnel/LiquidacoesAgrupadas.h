#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/db/Decimal.h"
#include "reports/personnel/TDmMontaAnexoRgf1.h"

namespace volda::db {
class Connection;
}

namespace volda::reports::pessoal {

// Monthly amounts of one row's query: months 1..12 and the unpaid
// unprocessed commitments (MES "RE"; none when the query gave null).
struct ValoresLinha {
    std::map<int, Decimal> meses;
    std::optional<Decimal> restos;
};

// Runs one row's query as written.
ValoresLinha executaConsulta(db::Connection& conn, const ConsultaRgf1& consulta);

// Runs the rows' queries; the liquidation queries that read the same
// window with the same values are read together: the commitments once
// with every row's conditions, the liquidations once into the sums of the
// rows that count their commitment. Answers in the order of `consultas`;
// without `calculaRestos` no row has the unpaid figure (last year's window
// reads only months).
std::vector<ValoresLinha> executaConsultas(db::Connection& conn, const std::vector<ConsultaRgf1>& consultas,
                                           bool calculaRestos = true);

// The queries `executaConsultas` runs for `consultas` (each row's own
// query where it reads alone), with the values they bind.
std::vector<ConsultaRgf1> consultasAgrupadas(const std::vector<ConsultaRgf1>& consultas, bool calculaRestos = true);

} // namespace volda::reports::pessoal
