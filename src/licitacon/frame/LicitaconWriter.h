#pragma once

#include <QString>

#include "licitacon/frame/LicitaconFile.h"
#include "export/run/RunView.h"

namespace volda::licitacon {

class RunContext;

// One LicitaCon file writer. The frame (run()) is the same for every file:
//   1. REGISTRA_STATUS_ARQUIVO(name, "2"): a status row in state 2;
//   2. the file of prep.folder + fileName() opened where the run's file set
//      (exportrun::RunFileSet) stages it; the folder is untouched;
//   3. the status label shows caption();
//   4. writeRecords() runs the writer's query and writes its records;
//   5. overall progress + 1, the file finished (header with the count,
//      then the records) in its staged place; after the last writer the
//      run (exportrun::runCourtFiles) keeps the previous set when nothing
//      is to be sent, runs its guard, then stages the switch of the whole
//      set, commits its sent-marking with its record, then switches;
//   6. the row gets its final status ("1", "0" a check failed, "3" nothing
//      found) with lines, date, size and path;
//   7. the screen handles pending input; a cancel request throws
//      exportrun::RunCancelled, which the run turns into its cancel message.
//
// How to add a writer (see writers/LICITACAO.* for a full one):
//
//   class LOTE : public LicitaconWriter {
//   public:
//       QString fileName() const override { return QStringLiteral("LOTE.txt"); }
//       QString caption() const override { return QStringLiteral("3.1. LOTE "); }
//       // The file's fields in the court's order; a later layout version
//       // only adds fields at the end.
//       static const RecordLayout& recordLayout() {
//           static const RecordLayout kLayout("LOTE", {{"NR_LICITACAO"}, ...,
//               {"TP_BENEFICIO_MICRO_EPP", Layout::V1_4}, {"vazio", Layout::V1_4, RecordField::Blank}});
//           return kLayout;
//       }
//   protected:
//       void writeRecords(LicitaconFile& file, RunContext& ctx) override {
//           db::Transaction& tr = ctx.transaction();   // the run's one snapshot
//           db::Statement st(tr, "select ... from CADLIC l join CADLICITACAO z ..."
//                                " where 1 = 1" + procurementPredicates(ctx.prep, "l", "z"));
//           bindRun(st, ctx.prep);
//           st.open();
//           while (st.next()) {
//               if (st.text("NR_LOTE").trimmed().isEmpty()) {
//                   ctx.ADICIONA_ERRO("LLO04", "LOTE", ..., ..., ...);
//                   file.markIncorrect();
//               }
//               file.writeRecord(LicitaconRecord(recordLayout(), ctx.prep.layout)
//                                    .set("NR_LICITACAO", asRead(st.value("NR_LICITACAO")))
//                                    ...);
//           }
//       }
//   };
//
// and put its factory in the table of frame/WriterRegistry.cpp and its
// layout in writers/RecordLayouts.cpp (one line each). Every field of the
// record's version is set by name, once; a name the layout does not have or
// a field left out throws std::logic_error, which the tests of the writer
// catch, instead of a line whose later fields have moved.
// The record count of the header is the number of records written plus one;
// file.setHeaderCount() where a file's header counts something else. Documents go
// beside the file through saveDocument() (frame/Documents.h).
class LicitaconWriter {
public:
    virtual ~LicitaconWriter() = default;

    virtual QString fileName() const = 0;
    virtual QString caption() const = 0;

    // Runs the frame around writeRecords. Throws exportrun::RunCancelled after
    // the file when a cancel was requested; any other error propagates with
    // the row marked "Não gerado" and no file under the final name.
    void run(RunContext& ctx);

protected:
    virtual void writeRecords(LicitaconFile& file, RunContext& ctx) = 0;
};

// REGISTRA_STATUS_ARQUIVO for a finished file: "nothing found" leaves the
// row without columns; otherwise the row gets lines, date, size and path,
// or "nothing found" when the file holds no line. `written`: where the
// file waits for the run's publish (its lines and size are read there).
void REGISTRA_STATUS_ARQUIVO(RunContext& ctx, int row, const QString& path,
                             exportrun::FileStatus status, const QString& written = QString());

} // namespace volda::licitacon
