#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "platform/db/Connection.h"

namespace volda::exportrun {

// The exercise of the database (CADCLI.MEXER, trimmed), empty without a row.
QString exerciseOf(db::Connection& connection);

// One check a court-file run passes before it writes anything: a table row
// that says what the check is called, what it reads and what it refuses,
// with the messages it can show (the texts as shown, "%1"... filled from
// what it read). `run` checks the run's state `State` and returns true when
// it refused, after showing or logging one of `messages`.
template <class State>
struct PreCheck {
    const char* name;
    const char* reads;
    const char* refuses;
    QStringList messages;
    bool (*run)(State& state, const PreCheck& check);
    // Asked only while every earlier check passed (a question the user
    // would answer for nothing).
    bool onlyWhileNothingRefused = false;
};

// Runs the checks in the table's order, each whatever the earlier ones
// found, so the user reads every refusal of a run at once. True when one
// refused.
template <class State>
bool runPreChecks(const std::vector<PreCheck<State>>& checks, State& state)
{
    bool refused = false;
    for (const PreCheck<State>& check : checks) {
        if (check.onlyWhileNothingRefused && refused)
            continue;
        if (check.run(state, check))
            refused = true;
    }
    return refused;
}


} // namespace volda::exportrun
