#include "licitacon/frame/LicitaconWriter.h"

#include "licitacon/frame/FieldText.h"
#include "licitacon/frame/LeftOutRecords.h"
#include "licitacon/run/RunContext.h"
#include "export/run/RunErrors.h"
#include "export/run/StatusColumns.h"
#include "platform/fs/NativeName.h"

namespace volda::licitacon {

void LicitaconWriter::run(RunContext& ctx)
{
    LicitaconView& view = ctx.view();
    const QString name = fileName();
    const int row = view.addStatusRow(name);
    view.setStatusRowState(row, exportrun::FileStatus::Writing);
    view.processEvents();
    const QString path = ctx.prep.folder + name;
    ctx.files().setRow(path, row);
    ctx.noRecordOwner();

    exportrun::FileStatus status;
    QString staged;
    try {
        // Every file of the run leaves out the same records.
        if (!ctx.prep.leftOut.found)
            ctx.prep.leftOut = findLeftOut(ctx.transaction(), ctx.prep);
        LicitaconFile file(ctx, path);
        view.setStatusLabel(caption());
        view.processEvents();
        writeRecords(file, ctx);
        ++ctx.filesDone;
        view.setOverallProgress(ctx.filesDone, RunContext::kFilesTotal);
        file.finish();
        status = file.finalStatus();
        staged = file.stagedPath();
    } catch (...) {
        // The run stops here: the row says the file was not written rather
        // than staying "being filled".
        view.setStatusRowState(row, exportrun::FileStatus::NotWritten);
        throw;
    }
    REGISTRA_STATUS_ARQUIVO(ctx, row, path, status, staged);
    ctx.files().written(path);

    view.processEvents();
    if (view.cancelRequested())
        throw exportrun::RunCancelled();
}

void REGISTRA_STATUS_ARQUIVO(RunContext& ctx, int row, const QString& path, exportrun::FileStatus status,
                             const QString& written)
{
    LicitaconView& view = ctx.view();
    if (status == exportrun::FileStatus::NothingFound) {
        view.setStatusRowState(row, status);
        return;
    }
    const QString& file = written.isEmpty() ? path : written;
    const int lines = exportrun::CONTA_LINHAS_ARQUIVO(file);
    if (lines < 0)
        throw exportrun::RunFileError(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path));
    if (lines == 0) {
        view.setStatusRowState(row, exportrun::FileStatus::NothingFound);
        return;
    }
    exportrun::StatusRowColumns cols;
    cols.lines = lines;
    cols.date = dateText(ctx.prep.today);
    cols.size = exportrun::tamanhoArquivo(file);
    cols.path = fs::shownName(path);
    view.setStatusRowColumns(row, cols);
    view.setStatusRowState(row, status);
}

} // namespace volda::licitacon
