#pragma once

#include <QString>

#include "siapc/frame/PadFile.h"

namespace volda::siapc {

class RunContext;

// One PAD file writer. The frame (run()) is the same for every file:
//   1. a status row "2" for the file, in the folder of the current pass;
//   2. a new file holding the header, written where the run's file set
//      (exportrun::RunFileSet) stages it: the folder's earlier file stays
//      as it is until the run publishes its whole set at its end;
//   3. the status label shows caption();
//   4. writeDetails() runs the writer's query and writes its lines;
//   5. overall progress + 1, trailer, file closed;
//   6. the row gets its final status ("1", "3" nothing found, "0" records
//      failed a validation) with lines, date, size and path;
//   7. the screen handles pending input; a cancel request throws
//      RunCancelled, which the run turns into its cancel message.
// A writer differs only in its file name, caption, query and record layout.
//
// How to write one (see writers/CTA_OPER.* for the smallest):
//
//   namespace { const PadLayout kLayout("EMPENHO", 737, {
//       {"orgao", 2, PadEncoding::Numeric}, ... }); }
//
//   class EMPENHO : public PadWriter {
//   public:
//       QString fileName() const override { return "EMPENHO.txt"; }
//       QString caption() const override { return "1.1. EMPENHO "; }
//   protected:
//       void writeDetails(PadFile& file, RunContext& ctx) override {
//           db::Statement st(ctx.snapshot(), "select ... where ..." + ctx.prep.filter.andSql("b")
//                                + " and a.DATAE <= :FIM");
//           ctx.prep.filter.bind(st);
//           st.bind("FIM", ctx.prep.DtFim);
//           st.open();
//           while (st.next())
//               file.writeRecord(kLayout, {st.value("ORGAO"), ...});
//       }
//   };
//   const PadLayout& EMPENHO_layout();   // exported so the layout test sees it
//
// writeRecord() marks the file as having rows on its first call; a writer
// that reads rows but may write none of them calls file.beginRows() itself.
// Validation failures: ctx.ADICIONA_ERRO(...) and file.markIncorrect().
// Any exception leaves no file of that name (the frame removes its
// temporary) and ends the run.
//
// Every file of a run reads the run's one snapshot (ctx.snapshot()), never a
// transaction of its own: a set written while other users post then
// describes one state of the database. A writer that writes rows it reads
// back does so in writeBeforeSnapshot. Cursors a writer leaves open are
// closed when its file ends.
//
// How to register it for its item: add its factory to the table in
// frame/PadWriterRegistry.cpp (one line: the item and a lambda making the
// writer). An item with several files (TCE_4111, CADASTRO, LEIAME) lists
// them in order. In the MGS pass the same writer runs again with
// ctx.isMgsPass() true.
class PadWriter {
public:
    virtual ~PadWriter() = default;

    virtual QString fileName() const = 0;
    virtual QString caption() const = 0;
    virtual PadFile::Header header() const { return PadFile::Header::Standard; }

    // Runs the frame around writeDetails. Throws RunCancelled after the file
    // when a cancel was requested; any other error propagates.
    void run(RunContext& ctx);

    // REGISTRA_STATUS_ARQUIVO for a finished file: "nothing found" leaves
    // the row without columns; otherwise the row gets lines, date, size and
    // path, or "nothing found" when the file holds no line. `lines` is the
    // file's line count as written; `written` where the file waits for the
    // run's publish (its size is read there).
    static void registerFinalStatus(RunContext& ctx, int row, const QString& path,
                                    FileStatus status, int lines, const QString& written = QString());

    // Rows of the database this file reads that the run itself writes
    // (BRUB_ANT's sums of last year's files), written and committed before
    // the run's snapshot opens so that the snapshot holds them. The run calls
    // it for each of its files before the first is written; run() calls it
    // for a file written by itself. Most files write nothing.
    virtual void writeBeforeSnapshot(RunContext&) {}

protected:
    virtual void writeDetails(PadFile& file, RunContext& ctx) = 0;
};

} // namespace volda::siapc
