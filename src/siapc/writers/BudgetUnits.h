#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include <QSet>
#include <QString>

#include "siapc/writers/JournalScan.h"

namespace volda::db {
class Transaction;
}

namespace volda::siapc {

class PadFile;
class RunContext;

// The entities' budget units ("Unid. Orçam. p/ Entidades", TABEMPRESA
// TIPO_TCE4) checked against the register of budget units, read once per
// file. A stored unit that is not a code of the register (letters, a unit
// that is gone, none) is never written: the lines that would carry it are
// left out and the file logs the entity, so a bad relation cannot turn
// into unit 0000 without a word.
class BudgetUnits {
public:
    BudgetUnits(RunContext& ctx, db::Transaction& tr);

    bool isCode(const std::optional<QString>& unit) const;
    // The units of the run's entities whose unit is a code.
    journal::EntityUnits runUnits() const;
    // Each of the run's entities whose unit is not a code and which has
    // journal lines: an error of `file`.
    void reportJournalEntities(PadFile& file, RunContext& ctx, db::Transaction& tr) const;
    // Each entity whose stored unit is `unit` (not a code): an error of
    // `file`, said once for every line that unit leaves out.
    void reportUnit(PadFile& file, RunContext& ctx, const std::optional<QString>& unit);

private:
    void report(PadFile& file, RunContext& ctx, std::int64_t entity, const std::optional<QString>& unit) const;

    QSet<QString> m_codes;
    std::map<std::int64_t, std::optional<QString>> m_all;   // every entity's unit
    std::map<std::int64_t, std::optional<QString>> m_run;   // the run's entities'
    QSet<QString> m_reported;                               // units reportUnit has said
};

} // namespace volda::siapc
