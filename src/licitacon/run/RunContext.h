#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QSet>
#include <QString>

#include "licitacon/run/LicitaconView.h"
#include "licitacon/run/Preparation.h"
#include "export/run/ErrorLog.h"
#include "export/run/RunFileSet.h"

namespace volda::db {
class Connection;
class Transaction;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::licitacon {

// Procurements (CADLIC.NUMLIC) and contracts (CONTRATOS.CODIGO) with an
// error logged in this run: some record of theirs is missing or wrong, so
// the court has not had them whole and they stay unsent.
struct HeldRecords {
    QSet<qint64> procurements;
    QSet<QString> contracts;
};

// Procurements whose LICITACAO record and contracts whose CONTRATO record
// this run wrote: the only ones the marking may mark as sent.
struct WrittenRecords {
    QSet<qint64> procurements;
    QSet<QString> contracts;
};

// One LicitaCon run: its database, dialogs and screen, the preparation the
// checks returned, the error log and the few values the writers change
// (ARQUIVOEXPORTAR, HOUVE_ERRO, progress). Writers reach nothing else.
class RunContext {
public:
    RunContext(db::Connection& connection, ui::MessageDialogs& dialogs, LicitaconView& view);
    ~RunContext();

    db::Connection& connection() const { return m_connection; }
    // The run's one transaction: every file reads in it and the sent
    // marking is made in it. It commits with the run's record when the set
    // is published (exportrun::publishRecorded), after every file is
    // written and the guard passed. Started on first use.
    db::Transaction& transaction();
    // Ends it where the set was not published: the marking is undone.
    void rollbackTransaction() noexcept;
    ui::MessageDialogs& dialogs() const { return m_dialogs; }
    LicitaconView& view() const { return m_view; }

    Preparation prep;          // set from the checks before the run

    exportrun::ErrorLog errorLog{500, 1024};
    bool HOUVE_ERRO = false;   // a validation error was logged in this run
    bool ARQUIVOEXPORTAR = false;  // a writer's query returned rows; after the writers: a procurement or contract file did
    int filesDone = 0;
    static constexpr int kFilesTotal = 22;

    // ADICIONA_ERRO: logs the failure unless the log already holds the pair
    // TIPO/ID (compared without regard to case); sets HOUVE_ERRO and opens
    // the screen's error panel when a row is added. True when added.
    bool ADICIONA_ERRO(const QString& seq, const QString& tipo, const QString& id,
                       const QString& erro, const QString& solucao);

    // The procurement or contract whose record the writer is on; an error
    // logged meanwhile holds it back from the marking. A writer starts with
    // none.
    void recordOfProcurement(qint64 numlic);
    void recordOfContract(const QString& codigo);
    // A record that procurements and contracts name (a committee, a
    // person): an error logged meanwhile holds every one of them, so that
    // the record goes again with them once it is fixed. `naming` finds
    // them, only when an error is logged, once per record.
    void recordNamedBy(std::function<HeldRecords()> naming);
    void noRecordOwner();
    HeldRecords held;
    WrittenRecords written;
    // Shown once the run's set is in the folder, never before: the earlier
    // set whose sent records this one leaves out was replaced, as asked.
    QString replacedAsAsked;

    // Document file names written in this run (lower case), so that two
    // documents never share one file.
    QSet<QString>& documentNames() { return m_documentNames; }

    // The files and documents of this run, published together at its end.
    exportrun::RunFileSet& files() { return *m_files; }
    // A context serves run after run (the screen keeps one): each run starts
    // with a file set and document names of its own, so that rows and
    // staged files of an earlier run are never taken for this one's.
    void startRun();

private:
    db::Connection& m_connection;
    ui::MessageDialogs& m_dialogs;
    LicitaconView& m_view;
    QSet<QString> m_documentNames;
    std::unique_ptr<exportrun::RunFileSet> m_files;
    std::unique_ptr<db::Transaction> m_transaction;
    qint64 m_ownerProcurement = -1;
    QString m_ownerContract;
    std::function<HeldRecords()> m_naming;
    std::optional<HeldRecords> m_named;
};

} // namespace volda::licitacon
