#pragma once

#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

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
// older database lacks them). The run opens it in the transaction of its
// marking, with the staged switch (RunFileSet::switchRecord()) and, for
// each row the marking changes, the values before and after; the files and
// the database are two commits, and the record that commits with the marking
// lets any later run complete the switch or take back exactly those marks.
// The run closes it once its folders are switched.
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
    // The run's folders are switched: its record goes.
    static void close(db::Connection& connection, const QString& runId);
    // Puts back the values the run's marking changed, in rows that still hold
    // what it set, and removes its record, in one transaction. Returns what
    // came back for the user ("1 licitação(ões) e 2 contrato(s)"), empty
    // when nothing did.
    static QString takeBack(db::Connection& connection, const QString& runId);

    struct Pending {
        QString id;
        QString who;
        QString switchRecord;
        QDateTime started;
        int marks = 0;
    };
    static std::vector<Pending> pending(db::Connection& connection);

private:
    db::Transaction& m_tr;
    QString m_id;
    std::vector<MarkedColumns> m_marked;
};

// Resolves every run the database records as unfinished, whatever its
// folders, unless one of them is locked by a run that goes on: a run stopped
// between its marking and its switch has its switch completed where its
// staged set is whole and the folders take it, else undone and its marks
// taken back; a run stopped before has what it left in its folders dropped.
// Then drops from `folders` (the run's own) what unrecorded runs left. Call
// with the database's run lock held. Returns one Portuguese sentence per
// run resolved (or left for later).
QStringList resolveUnfinishedRuns(db::Connection& connection, const QStringList& folders);

} // namespace volda::exportrun
