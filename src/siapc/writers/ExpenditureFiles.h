#pragma once

#include <QString>

#include "platform/db/Decimal.h"

namespace volda::siapc {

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

// Condition on the allocation B/C of the three files: ordinary allocations,
// and extra-budgetary ones booked to the given account groups.
QString allocationCondition(const QString& alias, bool with3212);

} // namespace expenditure
} // namespace volda::siapc
