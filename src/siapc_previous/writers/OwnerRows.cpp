/*
 * Holds the two ways previous-year writers reach their data. writeOwnerRows copies a query's rows
 * straight into the output, with no change to the values. openPreviousYearFile hands back a
 * checked source file, or null when it is missing and the caller accepts that, so callers using
 * Warn must test the result before reading.
 */
#include "siapc_previous/writers/OwnerRows.h"

#include <vector>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/frame/PadFile.h"
#include "siapc/frame/PadLayout.h"
#include "siapc/run/RunContext.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "siapc_previous/PreviousYearFile.h"
#include "siapc_previous/PreviousYearSet.h"
#include "siapc_previous/ValidaArquivoAnt.h"
#include "siapc_previous/writers/RoutineError.h"

namespace volda::siapc_previous {

void writeOwnerRows(siapc::PadFile& file, siapc::RunContext& ctx, const QString& sql,
                    const siapc::PadLayout& layout, const char* routine)
{
    try {
        db::Transaction& tr = ctx.snapshot();
        db::Statement st(tr, sql);
        st.bind("TIPO", ctx.prep.TipoEntidade);
        st.bind("CODENTGRP", ctx.prep.CodGrpEnt);
        st.open();
        file.beginRows();
        const int count = layout.valueCount();
        // One buffer serves all rows; every slot is overwritten before each record, so nothing
        // carries over from the row before.
        std::vector<siapc::PadValue> values(static_cast<std::size_t>(count));
        while (st.next()) {
            for (int i = 0; i < count; ++i)
                values[static_cast<std::size_t>(i)] = st.value(i);
            file.writeRecord(layout, values);
        }
    } catch (const std::exception& e) {
        throw routineError(routine, e);
    }
}

std::unique_ptr<PreviousYearFile> openPreviousYearFile(siapc::RunContext& ctx, const QString& fileName,
                                                       const siapc::PadLayout& layout, WhenMissing whenMissing,
                                                       std::initializer_list<const char*> blankable)
{
    const PreviousYearSet set(ctx, AnoAnterior(ctx));
    PreviousYearSet::Opened opened = set.open(fileName, layout, {}, blankable);
    // Missing is handled first because it is the only refusal that whenMissing can soften to a
    // warning.
    if (opened.refusal == PreviousYearSet::Refusal::Missing) {
        const QString missing = opened.shown + QStringLiteral(", não encontrado no diretório dos Arquivos Auxiliares");
        if (whenMissing == WhenMissing::Stop)
            throw exportrun::RunError(QStringLiteral("Arquivo: ") + missing);
        shell::Mensagem(ctx.dialogs(), QStringLiteral("Arquivo : ") + missing, ui::DialogType::Warning);
        return nullptr;
    }
    // What is left here is a file that is present but refused, and Warn does not excuse that.
    if (!opened)
        PreviousYearSet::throwRunRefusal(opened);
    return std::move(opened.file);
}

} // namespace volda::siapc_previous
