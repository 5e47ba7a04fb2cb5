#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "export/run/RunFileSet.h"
#include "siapc/run/Preparation.h"
#include "siapc/run/RunFrameNames.h"
#include "siapc/run/RunParams.h"

namespace volda::db {
class Connection;
class Transaction;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::siapc {

class PreviousYearServices;

// Which pass of a run is writing: the normal pass into the run folder, or
// the MGS pass (linked-resource columns added) into the MGS folder.
enum class RunPass { None, Normal, Mgs };

// A value that a file of the run would carry cut (an amount too large) or
// blank (a numeric field not given its digits): the file and its folder,
// the line and the record it names, the field and the value.
struct CutAmount {
    QString file;
    QString folder;
    bool mgs = false;
    int line = 0;
    QString record;
    QString field;
    QString value;
    bool notDigits = false;
};

// One SIAPC run: its database, dialogs and screen, what the caller asks
// (params, settings), the preparation the checks returned, the error log and
// the run's progress. Writers reach the database, the screen and the error
// log only through this object.
class RunContext {
public:
    RunContext(db::Connection& connection, ui::MessageDialogs& dialogs, RunView& view,
               PreviousYearServices* previousYear = nullptr);
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    db::Connection& connection() const { return m_connection; }

    // The run's one read-only snapshot: every file of a run, in both passes
    // and for every member of a group, reads the database as it stood when
    // the snapshot opened, so that no file names a row another file of the
    // set lacks while other users post. The run opens it once what it
    // writes itself has committed; it ends after the set is published (the
    // guard passed) or dropped, however the run ends.
    class Snapshot {
    public:
        Snapshot(Snapshot&& other) noexcept : m_ctx(std::exchange(other.m_ctx, nullptr)) {}
        Snapshot& operator=(Snapshot&&) = delete;
        ~Snapshot();

    private:
        friend class RunContext;
        explicit Snapshot(RunContext& ctx) : m_ctx(&ctx) {}
        RunContext* m_ctx;
    };
    // Throws DbError when it cannot start, std::logic_error when one is
    // open already.
    [[nodiscard]] Snapshot beginSnapshot();
    bool hasSnapshot() const { return m_snapshot != nullptr; }
    // The open snapshot; std::logic_error when there is none.
    db::Transaction& snapshot() const;
    ui::MessageDialogs& dialogs() const { return m_dialogs; }
    RunView& view() const { return m_view; }
    PreviousYearServices* previousYear() const { return m_previousYear; }

    // Inputs and parameter values.
    RunParams params;
    RunSettings settings;

    // Set from the checks when the run starts.
    Preparation prep;

    int TIPO_ENTIDADE = 0;         // TABEMPRESA TIPO of the run's entity
    bool ARQUIVOEXPORTAR = false;  // some writer found rows
    RunPass pass = RunPass::None;
    int filesDone = 0;             // overall progress: files finished
    int filesTotal = 29;           // overall progress maximum

    ErrorLog errorLog;
    // The files of this run, published together when it completes.
    exportrun::RunFileSet runFiles;
    bool errorsLogged() const { return m_errorsLogged; }
    void clearErrorsLogged() { m_errorsLogged = false; }

    // ADICIONA_ERRO into the run's log; raises the errors-logged flag when a
    // row is added.
    void ADICIONA_ERRO(const QString& seq, const QString& tipo, const QString& id,
                       const QString& erro, const QString& solucao);

    // Values the run's files would carry cut or blank: a run with any
    // publishes nothing (PadFile::reportOverflow adds them).
    std::vector<CutAmount> cutAmounts;

    // Folder the current pass writes into, with a final "/".
    QString passFolder() const;
    bool isMgsPass() const { return pass == RunPass::Mgs; }

private:
    db::Connection& m_connection;
    ui::MessageDialogs& m_dialogs;
    RunView& m_view;
    PreviousYearServices* m_previousYear;
    std::unique_ptr<db::Transaction> m_snapshot;
    bool m_errorsLogged = false;
};

} // namespace volda::siapc
