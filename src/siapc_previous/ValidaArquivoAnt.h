#pragma once

#include <QString>

#include "siapc/run/PreviousYearServices.h"

namespace volda::siapc {
class RunContext;
}

namespace volda::siapc_previous {

// Header check of a file of last year's PAD set: positions 1-14 must be the
// run's CNPJ zero-filled to 14 and positions 19-22 the previous exercise
// year. On failure the message names `nomeArquivo` and explains each
// mismatch (CNPJ first, then the year, separated by a carriage return).
// A line without the header's shape (14 digits, "0101", 4 digits) fails
// with a message saying the first line is not a PAD header, without
// echoing it; it never throws.
siapc::StepResult ValidaArquivoAnt(const QString& linha, const QString& nomeArquivo,
                                   const QString& cnpj, int anoAnterior);

// The exercise year the program works on (CADCLI MEXER; the run's ANO when
// the run has loaded it) minus 1; -1 when the year is not a number.
int AnoAnterior(siapc::RunContext& ctx);

} // namespace volda::siapc_previous
