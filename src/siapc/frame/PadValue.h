#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include <QDate>
#include <QString>

#include "platform/db/Decimal.h"

namespace volda::db {
class Value;
}

namespace volda::siapc {

// One field value handed to a record layout: nothing, text, an integer, an
// exact amount or a date. Built implicitly from the usual C++ values and
// from a database value, so a writer passes `st.value("COL")` straight on.
class PadValue {
public:
    // Text already in the file's code page, read in place: the caller keeps
    // the bytes alive until the record is written.
    struct Cp1252 {
        std::string_view bytes;
    };

    PadValue() = default;
    PadValue(Cp1252 text) : m_v(text) {}
    // Text is held composed (text::composed), so that an accent stored apart
    // from its letter is written as the one accented letter before the
    // layout cuts or fills the field to its width.
    PadValue(const QString& text);
    PadValue(const char* text) : m_v(QString::fromUtf8(text)) {}
    PadValue(int value) : m_v(std::int64_t(value)) {}
    PadValue(std::int64_t value) : m_v(value) {}
    PadValue(const Decimal& value) : m_v(value) {}
    PadValue(const QDate& value) : m_v(value) {}
    PadValue(const db::Value& value);

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    // Text of the value: integers and amounts in plain digits ("-12.50" for an
    // amount), dates as ddmmyyyy, nothing as the empty text.
    QString toText() const;
    // The value as an amount; text is parsed ("12,50" or "12.50"); nothing or
    // text that is not a number gives 0.
    Decimal toDecimal() const;
    // The date, or an invalid date when the value holds none.
    QDate toDate() const;

    // The held value when it is of that kind, else null: the formatter reads
    // text and integers in place instead of through a copy.
    const QString* textIf() const { return std::get_if<QString>(&m_v); }
    const std::int64_t* integerIf() const { return std::get_if<std::int64_t>(&m_v); }
    const Decimal* decimalIf() const { return std::get_if<Decimal>(&m_v); }
    const QDate* dateIf() const { return std::get_if<QDate>(&m_v); }
    const Cp1252* cp1252If() const { return std::get_if<Cp1252>(&m_v); }

private:
    std::variant<std::monostate, QString, std::int64_t, Decimal, QDate, Cp1252> m_v;
};

} // namespace volda::siapc
