#include "siapc_previous/writers/BRUB_ANT.h"

#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/frame/PadFile.h"
#include "siapc/run/RunContext.h"
#include "siapc_previous/CargaEmpenhosAnt.h"
#include "siapc_previous/ValidaArquivoAnt.h"
#include "siapc_previous/writers/PreviousWriters.h"
#include "siapc_previous/PreviousYearFile.h"
#include "siapc_previous/PreviousYearSet.h"
#include "siapc_previous/writers/RoutineError.h"

namespace volda::siapc_previous {

using siapc::PadEncoding;
using siapc::PadLayout;
using siapc::PadValue;

namespace {

using E = PadEncoding;

const PadLayout kLayout("BRUB_ANT", 250, {
    {"ORGAO", 2, E::Numeric},
    {"UNIDADE", 2, E::Numeric},
    {"FUNCAO", 2, E::Numeric},
    {"SUBFUNCAO", 3, E::Numeric},
    {"PROGRAMA", 4, E::Numeric},
    {"zeros", 3, E::Zeros},
    {"PROJATIV", 5, E::Numeric},
    {"CATEC", 15, E::Numeric},
    {"RECURSO", 4, E::Numeric},
    {"EMPANTBIM1", 11, E::SignedAmount},
    {"EMPANTBIM2", 11, E::SignedAmount},
    {"EMPANTBIM3", 11, E::SignedAmount},
    {"EMPANTBIM4", 11, E::SignedAmount},
    {"EMPANTBIM5", 11, E::SignedAmount},
    {"EMPANTBIM6", 11, E::SignedAmount},
    {"LIQANTBIM1", 11, E::SignedAmount},
    {"LIQANTBIM2", 11, E::SignedAmount},
    {"LIQANTBIM3", 11, E::SignedAmount},
    {"LIQANTBIM4", 11, E::SignedAmount},
    {"LIQANTBIM5", 11, E::SignedAmount},
    {"LIQANTBIM6", 11, E::SignedAmount},
    {"PAGOANTBIM1", 11, E::SignedAmount},
    {"PAGOANTBIM2", 11, E::SignedAmount},
    {"PAGOANTBIM3", 11, E::SignedAmount},
    {"PAGOANTBIM4", 11, E::SignedAmount},
    {"PAGOANTBIM5", 11, E::SignedAmount},
    {"PAGOANTBIM6", 11, E::SignedAmount},
    {"COMPLEMENTO_RECURSO_VINCULADO", 4, E::Numeric},
    {"FONTE_RECURSO", 4, E::Numeric},
    {"COMPLEMENTO_FONTE_RECURSO", 4, E::Numeric},
});

const char* const kGroupColumns =
    "ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, RECURSO,"
    " COMPLEMENTO_RECURSO_VINCULADO, FONTE_RECURSO, COMPLEMENTO_FONTE_RECURSO";

const char* const kAmountColumns[18] = {
    "EMPANTBIM1", "EMPANTBIM2", "EMPANTBIM3", "EMPANTBIM4", "EMPANTBIM5", "EMPANTBIM6",
    "LIQANTBIM1", "LIQANTBIM2", "LIQANTBIM3", "LIQANTBIM4", "LIQANTBIM5", "LIQANTBIM6",
    "PAGOANTBIM1", "PAGOANTBIM2", "PAGOANTBIM3", "PAGOANTBIM4", "PAGOANTBIM5", "PAGOANTBIM6"};

// The stored amounts are floating point: each sum is brought back to four
// decimals (the sign is taken there; the digits are rounded to the cent when
// written). A sum of no value at all is zero.
QString groupedQuery()
{
    QString sql = QStringLiteral("SELECT ") + QLatin1String(kGroupColumns);
    for (const char* c : kAmountColumns)
        sql += QStringLiteral(", CAST(SUM(COALESCE(%1, 0)) AS NUMERIC(18,4)) AS %1").arg(QLatin1String(c));
    sql += QStringLiteral(" FROM VOLDA_BRUB_ANT WHERE TIPO = :TIPO AND CODENTGRP = :CODENTGRP GROUP BY ")
           + QLatin1String(kGroupColumns) + QStringLiteral(" ORDER BY ") + QLatin1String(kGroupColumns);
    return sql;
}

// Municipalities whose stored heading is written whole (15 characters).
bool fifteenCharHeading(const siapc::RunContext& ctx)
{
    return ctx.settings.municipiosEmpenhoAnt3.contains(ctx.settings.municipio);
}

} // namespace

QString BRUB_ANT_heading(const QString& catec, bool fifteenChars)
{
    return fifteenChars ? catec.left(15) : u'0' + catec.left(14);
}

void BRUB_ANT::writeDetails(siapc::PadFile& file, siapc::RunContext& ctx)
{
    if (ctx.prep.ImpArqAntTabela)
        GERA_BRUB_ANT_TABELA(file, ctx);
    else
        writeGroups(ctx.snapshot(), file, ctx);   // stored from the files before the snapshot opened
}

void BRUB_ANT::writeBeforeSnapshot(siapc::RunContext& ctx)
{
    if (!ctx.prep.ImpArqAntTabela)
        storeFromFiles(ctx);
}

int BRUB_ANT::writeGroups(db::Transaction& tr, siapc::PadFile& file, siapc::RunContext& ctx)
{
    db::Statement st(tr, groupedQuery());
    st.bind("TIPO", ctx.prep.TipoEntidade);
    st.bind("CODENTGRP", ctx.prep.CodGrpEnt);
    st.open();
    const bool fifteen = fifteenCharHeading(ctx);
    std::vector<PadValue> values(29);
    int groups = 0;
    while (st.next()) {
        if (groups++ == 0)
            file.beginRows();
        for (int i = 0; i < 6; ++i)
            values[i] = st.value(i);
        values[6] = BRUB_ANT_heading(st.text(6), fifteen);
        values[7] = st.value(7);
        for (int i = 0; i < 18; ++i)
            values[8 + i] = st.decimal(11 + i);
        for (int i = 0; i < 3; ++i)
            values[26 + i] = st.value(8 + i);
        file.writeRecord(kLayout, values);
    }
    return groups;
}

void BRUB_ANT::GERA_BRUB_ANT_TABELA(siapc::PadFile& file, siapc::RunContext& ctx)
{
    try {
        db::Transaction& tr = ctx.snapshot();
        // The owner's file is "written" also without groups.
        file.beginRows();
        writeGroups(tr, file, ctx);
    } catch (const std::exception& e) {
        throw routineError("GERA_BRUB_ANT_TABELA", e);
    }
}

void BRUB_ANT::storeFromFiles(siapc::RunContext& ctx)
{
    using Carga = CargaEmpenhosAnt;
    struct Source {
        QString name;
        Carga::Arquivo arquivo;
    };
    const Source sources[] = {
        {QStringLiteral("EMPENHO.TXT"), Carga::Arquivo::EMPENHO},
        {QStringLiteral("LIQUIDAC.TXT"), Carga::Arquivo::LIQUIDAC},
        {QStringLiteral("PAGAMENT.TXT"), Carga::Arquivo::PAGAMENT},
    };

    // All three files found and their headers checked before any line is read.
    const PreviousYearSet conjunto(ctx, AnoAnterior(ctx));
    PreviousYearSet::Opened files[3];
    for (int i = 0; i < 3; ++i) {
        files[i] = conjunto.open(sources[i].name, Carga::layout(sources[i].arquivo));
        if (files[i].refusal == PreviousYearSet::Refusal::Missing)
            PreviousYearSet::throwRunRefusal(files[i]);
    }
    for (const PreviousYearSet::Opened& f : files)
        if (!f)
            PreviousYearSet::throwRunRefusal(f);

    // The import's load, with two differences: the standard layout always
    // (no municipality variant) and no resource source on the rows, so
    // every line from this source has "0000" there.
    Carga::Opcoes opcoes;
    opcoes.variante = Carga::Variante::Padrao;
    opcoes.anoAnterior = conjunto.previousYear();
    opcoes.fonteRecurso = false;
    opcoes.grupo = ctx.prep.TipoEntidade == u"G";
    // Gone once stored: the grouping sorts later, in the run's snapshot.
    Carga carga(opcoes);
    exportrun::RunView& view = ctx.view();
    for (int i = 0; i < 3; ++i) {
        const Carga::Resultado r = carga.le(sources[i].arquivo, *files[i].file);
        if (r.situacao == Carga::Situacao::ErroLinha)
            throw PreviousYearSet::runReadError(files[i].path, r.mensagem);
        if (r.linhasLidas > 0)
            ctx.ARQUIVOEXPORTAR = true;
        // The cancel (or a termination signal) is read between the files,
        // as between the files a run writes: nothing is stored after it.
        view.processEvents();
        if (view.cancelRequested())
            throw exportrun::RunCancelled();
    }

    // A database error (a row another user holds...) reaches the run, which
    // tells it in Portuguese and logs its codes.
    db::Transaction tr(ctx.connection());
    // A run that reads the same files again finds their rows stored and
    // writes nothing: replacing them would rewrite every row and make the
    // commit wait on the disk for each page.
    if (!carga.isStored(tr, ctx.prep.TipoEntidade, ctx.prep.CodGrpEnt)) {
        db::Statement del(tr, QStringLiteral(
            "DELETE FROM VOLDA_BRUB_ANT WHERE TIPO = :TIPO AND CODENTGRP = :CODENTGRP"));
        del.bind("TIPO", ctx.prep.TipoEntidade);
        del.bind("CODENTGRP", ctx.prep.CodGrpEnt);
        del.execute();
        carga.store(tr, ctx.prep.TipoEntidade, ctx.prep.CodGrpEnt);
    }
    tr.commit();
}

const PadLayout& BRUB_ANT_layout() { return kLayout; }

std::unique_ptr<siapc::PadWriter> makeBRUB_ANT() { return std::make_unique<BRUB_ANT>(); }

} // namespace volda::siapc_previous
