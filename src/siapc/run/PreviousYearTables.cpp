#include "siapc/run/PreviousYearTables.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc {

namespace {

struct CountSource {
    const char* table;
    const char* kindColumn;
    const char* ownerColumn;
};

// In the order of the counts.
const CountSource kSources[12] = {
    {"VOLDA_BREC_ANT", "TIPO", "CODENTGRP"},
    {"VOLDA_REC_ANT", "TIPO", "CODENTGRP"},
    {"VOLDA_BRUB_ANT", "TIPO", "CODENTGRP"},
    {"VOLDA_BVER_ANT", "TIPO", "CODENTGRP"},
    {"VOLDA_BVMOVANT", "TIPO", "CODENTGRP"},
    {"VOLDA_ORGAO", "ORGTIPO", "ORGCODENTGRP"},
    {"VOLDA_UNIORCAM", "UNITIPO", "UNICODENTGRP"},
    {"VOLDA_FUNCAO", "FUNCTIPO", "FUNCCODENTGRP"},
    {"VOLDA_SUBFUNCAO", "SUBFUNCTIPO", "SUBFUNCENTGRP"},
    {"VOLDA_PROGRAMA", "PROGTIPO", "PROGCODENTGRP"},
    {"VOLDA_PROJATIV", "PROJTIPO", "PROJCODENTGRP"},
    {"VOLDA_RUBRICA", "RUBRTIPO", "RUBRCODENTGRP"},
};

StepResult notAvailable()
{
    return {false, QStringLiteral("Operação não disponível nesta versão.")};
}

} // namespace

std::unique_ptr<PadWriter> PreviousYearTables::writerFor(PadItem)
{
    return nullptr;
}

PreviousYearCounts PreviousYearTables::GetQtdeRegistrosAnt(RunContext& ctx)
{
    PreviousYearCounts counts{};
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    for (int i = 0; i < 12; ++i) {
        const CountSource& s = kSources[i];
        db::Statement st(tr, QStringLiteral("select count(*) from %1 where %2 = :KIND and %3 = :OWNER")
                                 .arg(QLatin1String(s.table), QLatin1String(s.kindColumn),
                                      QLatin1String(s.ownerColumn)));
        st.bind("KIND", ctx.prep.TipoEntidade);
        st.bind("OWNER", ctx.prep.CodGrpEnt);
        st.open();
        counts[i] = st.next() ? st.int64(0) : 0;
    }
    return counts;
}

bool PreviousYearTables::HabilitaArqAuxCadAnt(RunContext& ctx)
{
    const PreviousYearCounts c = GetQtdeRegistrosAnt(ctx);
    for (int i = 5; i < 12; ++i)
        if (c[i] > 0)
            return false;
    return true;
}

bool PreviousYearTables::HabilitaArqAuxMovAnt(RunContext& ctx)
{
    const PreviousYearCounts c = GetQtdeRegistrosAnt(ctx);
    const bool none = c[0] <= 0 && c[1] <= 0 && c[3] <= 0 && c[4] <= 0;
    ctx.prep.ImpArqAntTabela = !none;
    return none;
}

ArquivosAnoAnterior PreviousYearTables::ConfereArquivosAnoAnterior(RunContext&)
{
    return {};   // no writer here reads last year's files
}

StepResult PreviousYearTables::CarregaArquivosAuxiliares(RunContext&)
{
    return notAvailable();
}

StepResult PreviousYearTables::CarregaArquivosANT(RunContext&)
{
    return notAvailable();
}

StepResult PreviousYearTables::ExcluiArquivosANT(RunContext&)
{
    return notAvailable();
}

} // namespace volda::siapc
