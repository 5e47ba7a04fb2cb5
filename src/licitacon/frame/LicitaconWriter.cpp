#include "licitacon/frame/LicitaconWriter.h"

#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/frame/PadHelpers.h"

namespace volda::licitacon {

void LicitaconWriter::run(RunContext& ctx)
{
    LicitaconView& view = ctx.view();
    const QString name = fileName();
    const int row = view.addStatusRow(name);
    view.setStatusRowState(row, siapc::FileStatus::Writing);
    view.processEvents();
    const QString path = ctx.prep.folder + name;

    siapc::FileStatus status;
    try {
        LicitaconFile file(ctx, path);
        view.setStatusLabel(caption());
        view.processEvents();
        writeRecords(file, ctx);
        ++ctx.filesDone;
        view.setOverallProgress(ctx.filesDone, RunContext::kFilesTotal);
        file.finish();
        status = file.finalStatus();
    } catch (...) {
        // The run stops here: the row says the file was not written rather
        // than staying "being filled".
        view.setStatusRowState(row, siapc::FileStatus::NotWritten);
        throw;
    }
    REGISTRA_STATUS_ARQUIVO(ctx, row, path, status);

    view.processEvents();
    if (view.cancelRequested())
        throw siapc::RunCancelled();
}

void REGISTRA_STATUS_ARQUIVO(RunContext& ctx, int row, const QString& path, siapc::FileStatus status)
{
    LicitaconView& view = ctx.view();
    if (status == siapc::FileStatus::NothingFound) {
        view.setStatusRowState(row, status);
        return;
    }
    const int lines = siapc::CONTA_LINHAS_ARQUIVO(path);
    if (lines < 0)
        throw siapc::PadFileError(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path));
    if (lines == 0) {
        view.setStatusRowState(row, siapc::FileStatus::NothingFound);
        return;
    }
    siapc::StatusRowColumns cols;
    cols.lines = lines;
    cols.date = dateText(ctx.prep.today);
    cols.size = siapc::tamanhoArquivo(path);
    cols.path = path;
    view.setStatusRowColumns(row, cols);
    view.setStatusRowState(row, status);
}

} // namespace volda::licitacon
