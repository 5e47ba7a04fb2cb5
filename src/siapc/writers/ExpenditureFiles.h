#pragma once

#include <cstdint>
#include <unordered_set>

#include <QString>

#include "platform/db/Decimal.h"

namespace volda::db {
class Statement;
class Transaction;
}

namespace volda::siapc {

class DeclaredTexts;
class PadFile;
class RunContext;
struct RunSettings;

// Pieces shared by the commitment, liquidation and payment files.
namespace expenditure {

// The 13-character commitment number: "000" + year + NUMERICOTCE(number, 6),
// or, for a municipality of the entity-code list, "000" + year + entity code
// as stored + NUMERICOTCE(number, 5), of which the rightmost 13 are kept so a
// code of two or more digits cannot push the later fields out of place.
QString commitmentNumber(const RunSettings& settings, const QString& year,
                         const QString& entity, const QString& number);
// How many of the commitment number's last digits are the commitment's own
// number: 5 where it carries the entity code, else 6.
int ownNumberDigits(const RunSettings& settings);
// The year a commitment number carries: its four digits from the first one
// that is not zero (either form has only zeros before the year, the code of
// an entity coming after it).
QStringView commitmentYear(QStringView number);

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

// The integer keys the one-column query `sql` returns (nulls left out), read
// once: the allocations (DESDIS FICHA) or the suppliers (DESFOR CODIF) that
// exist.
std::unordered_set<std::int64_t> keysOf(db::Transaction& tr, const QString& sql);

// A record of `file` the run could not write: its log row (`seq`, the
// file's name and `reference` as its kind), and the file marked.
void logRecord(RunContext& ctx, PadFile& file, const char* seq, const char* reference, const QString& id,
               const QString& erro, const char* fix);

// What a commitment (DESPES) refers to and lacks: its allocation (FICHA null
// or not registered), its amount (VADEM null), its date (DATAE null) or its
// supplier (CODIF null or not registered).
enum class BrokenReference { Allocation, Amount, Date, Supplier };

// A commitment with a broken reference is an error of its record in `file`:
// the run's log names the commitment (`number` as stored, `key` its PKEMP)
// and the value it refers to (`value`, empty when null); the file is marked.
// Money is never left out of a file without a word.
void reportBroken(RunContext& ctx, PadFile& file, BrokenReference what, const QString& number,
                  std::int64_t key, const QString& value = QString());

// Where a file's row holds the commitment's (DESPES) number, key, amount,
// date and supplier.
struct CommitmentColumns {
    int number, key, amount, date, supplier;
};

// Whether the row's commitment lacks its amount, its date or a registered
// supplier (`suppliers`, DESFOR's keys); each lack is reported in `file`
// (reportBroken). Such a commitment leaves every file of the set with all
// that hangs on it (its EMPENHO line, liquidations, payments and BAL_DESP's
// sums), so that no file names or counts what another lacks.
bool leftOutAsBroken(RunContext& ctx, PadFile& file, const db::Statement& st, const CommitmentColumns& columns,
                     const std::unordered_set<std::int64_t>& suppliers);

// What a liquidation (DESSUB) or a payment (RATEIO_PAGAMENTO) of a whole
// commitment lacks: its date or its amount.
enum class BrokenMovement { LiquidationDate, LiquidationAmount, PaymentDate, PaymentAmount };

// The condition, on the liquidation under `alias` (VIEWLIQ's or DESSUB's
// columns DATAE and VADEM), that it lacks its date or its amount.
QString brokenLiquidation(const QString& alias);

// A liquidation or payment without its date or amount is an error of its
// record in `file`: the run's log names the movement (`movement` its
// NUMSUB or ORDPGSEQ) and its commitment (`number` as stored, `key` its
// PKEMP); the file is marked. It leaves every file with what hangs on it (a
// liquidation its payments), so no file counts or names what another lacks.
void reportBroken(RunContext& ctx, PadFile& file, BrokenMovement what, const QString& number,
                  std::int64_t key, const QString& movement);

} // namespace expenditure
} // namespace volda::siapc
