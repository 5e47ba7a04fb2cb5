#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "siapc/frame/PadItem.h"
#include "siapc/frame/PadWriter.h"
#include "siapc/run/PastaAnoAnterior.h"

namespace volda::siapc {

class RunContext;

// Result of an import or delete step: success flag and message.
struct StepResult {
    bool ok = false;
    QString message;
};

// Last year's files a run's ticked previous-period items read from
// ctx.prep.CaminhoTXTAnt that the run could not read.
struct ArquivosAnoAnterior {
    // Not in the folder (a symbolic link to nothing is no file either), in
    // the order of the items.
    QStringList ausentes;
    // Names that hold something other than a file.
    std::vector<EntradaNaoArquivo> naoArquivos;
    bool legiveis() const { return ausentes.isEmpty() && naoArquivos.empty(); }
};

// Row counts of the entity's or group's imported previous-year data:
// VOLDA_BREC_ANT, VOLDA_REC_ANT, VOLDA_BRUB_ANT, VOLDA_BVER_ANT,
// VOLDA_BVMOVANT (0-4) and the seven register tables (5-11).
using PreviousYearCounts = std::array<qint64, 12>;

// The previous-year services the run and the screen call. The previous-year
// subsystem implements them; until it does, PreviousYearTables answers the
// counts from the (empty) tables and has no writers.
class PreviousYearServices {
public:
    virtual ~PreviousYearServices() = default;

    // Writer of BREC_ANT, REC_ANT, BRUB_ANT, BVER_ANT or BVMOVANT(2) for the
    // run; null when not available in this version. A writer that cannot
    // read last year's file throws RunError (the run reports it as an error,
    // never as a cancel).
    virtual std::unique_ptr<PadWriter> writerFor(PadItem item) = 0;

    virtual PreviousYearCounts GetQtdeRegistrosAnt(RunContext& ctx) = 0;
    // True when no register rows are imported (counts 5-11 all 0 or less).
    virtual bool HabilitaArqAuxCadAnt(RunContext& ctx) = 0;
    // True when no movement rows are imported (counts 0, 1, 3, 4 all 0 or
    // less); sets ctx.prep.ImpArqAntTabela to the opposite.
    virtual bool HabilitaArqAuxMovAnt(RunContext& ctx) = 0;

    // The files of last year's set that the run's ticked previous-period
    // items read and cannot; checked before a run that reads last year's
    // files reads or writes anything. Looks at each name without opening
    // anything but a regular file, so a FIFO there never holds the check.
    virtual ArquivosAnoAnterior ConfereArquivosAnoAnterior(RunContext& ctx) = 0;

    virtual StepResult CarregaArquivosAuxiliares(RunContext& ctx) = 0;
    virtual StepResult CarregaArquivosANT(RunContext& ctx) = 0;
    virtual StepResult ExcluiArquivosANT(RunContext& ctx) = 0;
};

} // namespace volda::siapc
