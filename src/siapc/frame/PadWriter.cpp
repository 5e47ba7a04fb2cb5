#include "siapc/frame/PadWriter.h"

#include <optional>

#include <QDate>

#include "platform/db/Transaction.h"
#include "platform/fs/NativeName.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/frame/PadHelpers.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc {

namespace {

// The run's next file reads in the same transaction: what this file's
// statements left open is closed with it, whichever way it ends.
struct CursorsClosed {
    db::Transaction& tr;
    ~CursorsClosed() { tr.closeCursors(); }
};

} // namespace

void PadWriter::run(RunContext& ctx)
{
    RunView& view = ctx.view();
    const QString name = fileName();
    const int row = view.addStatusRow(name);
    view.setStatusRowState(row, FileStatus::Writing);
    view.processEvents();
    const QString path = ctx.passFolder() + name;
    ctx.runFiles.setRow(path, row);

    try {
        FileStatus status;
        int lines = 0;
        QString staged;
        {
            // A file written by itself, outside a run, reads a snapshot of
            // its own, opened once what it writes itself has committed.
            std::optional<RunContext::Snapshot> own;
            if (!ctx.hasSnapshot()) {
                writeBeforeSnapshot(ctx);
                own.emplace(ctx.beginSnapshot());
            }
            const CursorsClosed closed{ctx.snapshot()};
            PadFile file(ctx, path, header());
            view.setStatusLabel(caption());
            view.processEvents();
            writeDetails(file, ctx);
            ++ctx.filesDone;
            view.setOverallProgress(ctx.filesDone, ctx.filesTotal);
            file.finish();
            status = file.finalStatus();
            lines = file.lineCount();
            staged = file.stagedPath();
        }
        registerFinalStatus(ctx, row, path, status, lines, staged);
        ctx.runFiles.written(path);
    } catch (...) {
        // The file went with its temporary; the list says so, and the row
        // never stays "being written".
        view.setStatusRowState(row, FileStatus::NotWritten);
        throw;
    }

    view.processEvents();
    if (view.cancelRequested())
        throw RunCancelled();
}

void PadWriter::registerFinalStatus(RunContext& ctx, int row, const QString& path, FileStatus status,
                                    int lines, const QString& written)
{
    RunView& view = ctx.view();
    if (status == FileStatus::NothingFound) {
        view.setStatusRowState(row, FileStatus::NothingFound);
        return;
    }
    if (lines == 0) {
        view.setStatusRowState(row, FileStatus::NothingFound);
        return;
    }
    StatusRowColumns cols;
    cols.lines = lines;
    cols.date = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    cols.size = tamanhoArquivo(written.isEmpty() ? path : written);
    cols.path = fs::shownName(path);
    view.setStatusRowColumns(row, cols);
    view.setStatusRowState(row, status);
}

} // namespace volda::siapc
