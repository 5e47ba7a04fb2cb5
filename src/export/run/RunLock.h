#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

namespace volda::db {
class Connection;
class Transaction;
}

namespace volda::exportrun {

// One court-file run at a time per database and per output folder.
//
// The database: the run holds a lock on the general parameter row
// (VOLDA_PARAM, TIPO 'C') in a transaction of its own until it ends; a
// second attachment, on this machine or another, cannot take it. A
// database without that row gets it, bare, before the lock is taken.
// The folder: a lock file ".volda-geracao.lock" holding who runs, locked
// by the system for as long as the process runs (a killed run frees it)
// and removed when the run ends.
// Either refuses a second run with a message naming who runs; a parameter
// row held by an edit of the parameters (no run) is refused saying so.
class RunLock {
public:
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Takes both locks, or none: nullptr with `refusal` filled when another
    // run holds one. `who` names this run for a refused one ("usuário X").
    static std::unique_ptr<RunLock> acquire(db::Connection& connection, const QStringList& folders,
                                            const QString& who, QString* refusal);

    // Removes the lock files from the folders (the database's lock stays
    // until the end): done before the run's record is closed, so that a run
    // that ends leaves nothing in a court folder even when it is killed.
    void releaseFolders() noexcept;

    // Whether a process holds the lock file of `folder` (a run that goes on).
    static bool heldInFolder(const QString& folder);
    // Removes the lock file of `folder` when no process holds it (the lock
    // file of a run that was killed).
    static void removeStale(const QString& folder);

    // The text this run leaves in the lock file.
    static QString description(const QString& who);
    static QString lockFileName() { return QStringLiteral(".volda-geracao.lock"); }

private:
    RunLock() = default;
    std::unique_ptr<db::Transaction> m_database;
    std::vector<int> m_fds;
    std::vector<QString> m_paths;
};

} // namespace volda::exportrun
