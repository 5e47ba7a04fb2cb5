#pragma once

#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "export/run/RunDecision.h"
#include "platform/db/Value.h"

namespace volda::db {
class Connection;
class Transaction;
}

namespace volda::exportrun {

// A table whose rows a run marks: the column that names a row, the column
// the run's keys select rows by, and the columns the marking changes.
struct MarkedColumns {
    QString table;
    QString keyColumn;
    QString selectColumn;
    QStringList columns;
    QString records;   // what a key names, for the user: "licitação(ões)", "contrato(s)"
};


// The database's record of a run that switches court folders (tables
// VOLDA_GERACAO and VOLDA_GERACAO_MARCA, made by ensureTables() where an
// older database lacks them). The run opens it at its start, once the
// unfinished runs are resolved (open, committed on its own); after its
// writers and guard it records, in the transaction of its marking, the
// staged switch (RunFileSet::switchRecord()) and, for each row the
// marking changes, the values before and after; the files and
// the database are two commits, and the record that commits with the marking
// lets any later run complete the switch or take back exactly those marks.
// Each later step of the run commits its phase first (Switched once the
// folders hold the new set; Undoing in the transaction that takes the marks
// back, before any file is put back); the record closes once the folders
// are settled.
class RunRecord {
public:
    // At a run's start, committed on its own: the run and its folders, so
    // that a later run tidies them even when this one is killed while it
    // writes.
    static void open(db::Connection& connection, const QString& runId, const QString& who,
                     const QStringList& folders);
    // In the marking's transaction: the run's switch, staged.
    RunRecord(db::Transaction& tr, const QString& runId, const QString& who, const QString& switchRecord);

    // Before the marking: the values of `marked`'s columns in the rows whose
    // select column is one of `keys`.
    void saveBefore(const MarkedColumns& marked, const std::vector<db::Value>& keys);
    // After the marking: what it set; rows it left as they were are dropped.
    void saveAfter();

    // Makes the two tables where the database lacks them (committed on
    // their own).
    static void ensureTables(db::Connection& connection);
    // The run's folders hold its set: committed on its own.
    static void switched(db::Connection& connection, const QString& runId);
    // The run's folders are settled: its record goes.
    static void close(db::Connection& connection, const QString& runId);
    // Puts back the values the run's marking changed, in rows that still hold
    // what it set, drops the marks and records the phase Undoing, in one
    // transaction; the record stays until its folders are put back. Returns
    // what came back for the user ("1 licitação(ões) e 2 contrato(s)"), empty
    // when nothing did. Rows another attachment holds past the lock wait:
    // RunError naming who holds them, nothing changed.
    static QString takeBack(db::Connection& connection, const QString& runId);

    // The user releases a row (the sent-rows screen), in the transaction
    // that unmarks it: the runs that marked it no longer take it back, and
    // each is recorded as released: never completed, undone (its other marks
    // taken back, its previous set kept) by the first run that sees its
    // folders, which tidies what it left.
    static void released(db::Transaction& tr, const QString& table, const QString& key);

    // What names the database in a run's name (RunFileSet::setDatabase):
    // a hash of the database file as the engine names it, which a copy of the
    // file (another exercise) does not share. Empty when the engine does not say.
    static QString databaseTag(db::Connection& connection);

    struct Pending {
        QString id;
        QString who;
        QString switchRecord;
        QDateTime started;
        int marks = 0;
        RunPhase phase = RunPhase::Started;
    };
    static std::vector<Pending> pending(db::Connection& connection);

private:
    static QString takeBackNow(db::Connection& connection, const QString& runId);

    db::Transaction& m_tr;
    QString m_id;
    std::vector<MarkedColumns> m_marked;
};

// What resolveUnfinishedRuns did: one Portuguese sentence per run resolved
// or left for later, and the run's own folders that a stopped run still
// holds unresolved (a run must not write there before it is resolved).
struct Resolutions {
    QStringList said;
    // What could not be resolved now (marks another user holds, a folder
    // not seen, a record that does not read): said as refusals.
    QStringList refused;
    QStringList ownFoldersWaiting;
};

// Resolves every run the database records as unfinished, whatever its
// folders, unless one of them is locked by a run that goes on. What is done
// is decided from the record's phase and from what is there, never from
// what is missing: a run whose folders hold its own manifest, or whose
// record says switched, is completed; one stopped between its marking and
// its switch has its switch completed where its staged set is whole and the
// folders take it, else its marks taken back (the phase Undoing commits
// with them) and then its files undone; a run stopped before its marking
// has what it left dropped. Then drops from `folders` (the run's own) what
// unrecorded runs left. Call with the database's run lock held.
Resolutions resolveUnfinishedRuns(db::Connection& connection, const QStringList& folders);

} // namespace volda::exportrun
