#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/db/Decimal.h"
#include "platform/db/Value.h"

namespace volda::licitacon {

// Text of one LicitaCon field before it is joined into a record. A value can
// never break the record: the field separator "|" becomes "/", and every
// run of TAB, CR and LF one blank. The court-file text policy
// (text::toFileBytes) then turns every other control character into a
// blank and a character without a cp1252 byte into "?".
QString cleanField(const QString& text);

// The fields joined by "|", each cleaned; no bar before the first field or
// after the last.
QString joinRecord(const QStringList& fields);

// A column's value "as read": nulls empty, integers plain digits, exact
// numbers with a comma and without trailing zeros ("12,5", "3"), dates
// dd/mm/yyyy, timestamps at midnight as their date alone, text as stored.
QString asRead(const db::Value& value);

// dd/mm/yyyy; empty for an invalid date.
QString dateText(const QDate& date);

// Amounts: fixed two decimals, comma, no thousands separator, "-" for
// negatives (FormataDecimal with 2 places).
QString amount(const Decimal& value);
// An amount the database does not have is written empty, in every file,
// never as 0,00.
QString optionalAmount(const db::Value& value);
QString optionalAmount(const std::optional<Decimal>& value);

// A code "as an integer": the trimmed text read as a whole number and
// written without leading zeros ("000123" -> "123"); nothing when it is
// empty or not a whole number, which the writer logs instead of stopping
// the run.
std::optional<QString> asInteger(const QString& text);

// "One character": the first character of the value, a blank when empty.
QString oneCharacter(const QString& text);

} // namespace volda::licitacon
