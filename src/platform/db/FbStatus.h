#pragma once

#include <firebird/Interface.h>

#include <QString>

#include "platform/db/DbError.h"

namespace volda::db {

// Status object for one call sequence of the Firebird OO API. check()
// turns a failed call into a DbError carrying the whole status vector.
class FbStatus {
public:
    FbStatus();
    ~FbStatus();
    FbStatus(const FbStatus&) = delete;
    FbStatus& operator=(const FbStatus&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &m_wrapper; }
    Firebird::CheckStatusWrapper* get() { return &m_wrapper; }
    bool failed() const;
    // Throws DbError (with `sql` as context) when the last call failed;
    // clears the status otherwise.
    void check(const QString& sql = {});
    DbError error(const QString& sql = {}) const;
    void clear() { m_wrapper.init(); }

    static DbError errorFromVector(const ISC_STATUS* vector, const QString& sql = {});

private:
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

} // namespace volda::db
