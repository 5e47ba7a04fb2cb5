#pragma once

#include <QString>

#include "platform/db/Decimal.h"

namespace volda::siapc {

class DeclaredTexts;
struct RunSettings;

// Pieces shared by the commitment, liquidation and payment files.
namespace expenditure {

// The 13-character commitment number: "000" + year + NUMERICOTCE(number, 6),
// or, for a municipality of the entity-code list, "000" + year + entity code
// as stored + NUMERICOTCE(number, 5), of which the rightmost 13 are kept so a
// code of two or more digits cannot push the later fields out of place.
QString commitmentNumber(const RunSettings& settings, const QString& year,
                         const QString& entity, const QString& number);

// A free-text description for the 400-character field: line breaks as
// blanks, cleaned for the court, its first 400 characters; "NADA INFORMADO"
// when nothing is left.
QString description(const QString& text);

// The select expression for text column `column` of `table` under alias
// `alias`: its stored bytes (cast to charset NONE, which the engine hands over
// without converting them to the connection's charset on every row, and
// which the db layer reads as cp1252) when the column is declared WIN1252 or
// NONE; the plain column otherwise, or when the catalogue lacks it. The
// cast is worked out after an engine sort, which still carries the column
// itself: rows that tie on the sort keys keep the order they had.
QString storedText(const DeclaredTexts& declared, const QString& alias, const QString& table,
                   const QString& column);

// Condition on the allocation B/C of the three files: ordinary allocations,
// and extra-budgetary ones booked to the given account groups.
QString allocationCondition(const QString& alias, bool with3212);

} // namespace expenditure
} // namespace volda::siapc
