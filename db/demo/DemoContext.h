#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <QDate>
#include <QString>

#include "DemoModel.h"
#include "DemoRandom.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/db/Value.h"

namespace volda::demo {

// Everything the writers of one database share: the connection with its
// open transaction (committed every few thousand rows), the exercise, the
// volume of movements, the random streams and the in-memory model.
class DemoContext {
public:
    DemoContext(db::Connection& conn, int year, double volume, std::uint64_t seed, QString outDir);

    db::Connection& connection() { return m_conn; }
    db::Transaction& transaction() { return *m_tr; }
    // Counts one written row; commits and starts a new transaction every
    // kCommitEvery rows.
    void rowWritten();
    // Commits what is pending (the transaction stays usable).
    void commit();
    std::int64_t rowCount() const { return m_rows; }

    int year() const { return m_year; }
    // Multiplies counts and amounts of movements (the scale).
    double volume() const { return m_volume; }
    std::int64_t scaled(std::int64_t n) const;
    const QString& outDir() const { return m_outDir; }

    // An independent random stream for one part of the data.
    DemoRandom random(std::string_view part) const { return m_random.fork(part); }

    // A working day (Monday to Friday) of a month of the exercise, at or
    // after `fromDay`.
    QDate workday(DemoRandom& rnd, int month, int fromDay = 1) const;
    // The first working day at or after a date.
    static QDate nextWorkday(QDate d);

    DemoModel model;
    // The previous exercise's closing, when it was generated first; null
    // for the first exercise, whose opening is made up.
    const Carryover* previous = nullptr;

    static constexpr int kCommitEvery = 5000;

private:
    db::Connection& m_conn;
    std::unique_ptr<db::Transaction> m_tr;
    int m_year;
    double m_volume;
    DemoRandom m_random;
    QString m_outDir;
    std::int64_t m_rows = 0;
};

// Value helpers for the inserts.
db::Value money(std::int64_t cents);
db::Value text(const char* utf8);
db::Value orNull(const QString& s);

} // namespace volda::demo
