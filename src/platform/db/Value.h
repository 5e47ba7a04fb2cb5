#pragma once

#include <cstdint>
#include <variant>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include "platform/db/Decimal.h"

namespace volda::db {

// One column value as it travels between the database, the in-memory table
// and the callers. Exact amounts are Decimal; double only ever holds a
// DOUBLE PRECISION / FLOAT column. Text blobs are Text, binary blobs Bytes.
class Value {
public:
    enum class Kind { Null, Int64, Decimal, Double, Bool, Text, Date, Time, Timestamp, Bytes };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : m_data(std::int64_t(v)) {}
    Value(unsigned v) : m_data(std::int64_t(v)) {}
    Value(long v) : m_data(std::int64_t(v)) {}
    Value(long long v) : m_data(std::int64_t(v)) {}
    Value(const volda::Decimal& v) : m_data(v) {}
    Value(double v) : m_data(v) {}
    Value(bool v) : m_data(v) {}
    Value(const QString& v) : m_data(v) {}
    Value(const char16_t* v) : m_data(QString::fromUtf16(v)) {}
    // UTF-8 text (a string literal must not turn into a bool).
    Value(const char* utf8) : m_data(QString::fromUtf8(utf8)) {}
    Value(const QDate& v);        // an invalid date is Null
    Value(const QTime& v);        // an invalid time is Null
    // An invalid timestamp is Null. Timestamps carry no zone: the wall-clock
    // date and time are kept, carried as Qt::UTC (no daylight gaps).
    Value(const QDateTime& v);
    Value(const QByteArray& v) : m_data(v) {}

    Kind kind() const { return Kind(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Conversions. Null gives the type's empty value (0, empty text, invalid
    // date). Text converts to numbers and dates only in the fixed forms
    // "-123", "-123.45", "2024-01-31", "13:45:00", "2024-01-31T13:45:00";
    // never through the locale. Anything that does not convert gives the
    // empty value and, when ok is given, sets *ok to false.
    std::int64_t toInt64(bool* ok = nullptr) const;
    // A double converts through its shortest round-trip text (0.1 + 0.2 is
    // "0.30000000000000004", never its binary digits), rounded half away from
    // zero to kDoubleScale places, or to the places of that text when the
    // units at kDoubleScale would not fit 64 bits (922337203.69); NaN,
    // infinities and values whose units do not fit even then do not convert.
    static constexpr int kDoubleScale = 10;
    volda::Decimal toDecimal(bool* ok = nullptr) const;
    // The same at exactly `scale` places (0..18), rounding half away from
    // zero; a value whose units at that scale do not fit 64 bits does not
    // convert.
    volda::Decimal toDecimal(int scale, bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    bool toBool(bool* ok = nullptr) const;
    QDate toDate(bool* ok = nullptr) const;
    QTime toTime(bool* ok = nullptr) const;
    QDateTime toDateTime(bool* ok = nullptr) const;
    QByteArray toBytes() const;   // Text as UTF-8; other kinds as toString() in UTF-8
    // Text form with no locale state: integers plain, Decimal with every
    // place of its scale and '.', dates "yyyy-MM-dd", times "HH:mm:ss.zzz",
    // timestamps "yyyy-MM-ddTHH:mm:ss.zzz", bools "1"/"0", Null "".
    QString toString() const;

    // Same kind and same content (Decimal by numeric value, 1.50 == 1.5).
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }
    // Total order for sorting: Null first, then by value; values of
    // different kinds compare numerically when both are numbers, else by
    // kind. Text compares case-sensitively unless caseInsensitive.
    static int compare(const Value& a, const Value& b, bool caseInsensitive = false);

private:
    std::variant<std::monostate, std::int64_t, volda::Decimal, double, bool, QString, QDate, QTime,
                 QDateTime, QByteArray>
        m_data;
};

} // namespace volda::db
