#pragma once

#include <QString>

namespace volda::siapc {

class RunContext;

// The run's own set read back before it is published. The staged files of
// each folder the run writes (the PAD folder, and the MGS folder when it
// writes there) are read through the writers' own layouts, and the
// identities the court checks across the files of a folder are verified
// among the files of that folder this run wrote (one whose files were not
// all written by this run is not checked):
//  - every commitment LIQUIDAC and PAGAMENT cite has its EMPENHO line;
//  - every liquidation PAGAMENT pays (commitment and liquidation number)
//    is a line of LIQUIDAC;
//  - per allocation key (organ, unit, function, subfunction, program,
//    action, element, resource), BAL_DESP's committed, liquidated and paid
//    are the sums of the EMPENHO, LIQUIDAC and PAGAMENT lines of that key
//    dated from 1 January to the period end, of the exercise's own
//    commitments (the year their number carries: the commitments carried
//    over from earlier exercises are extra-budgetary, which the balance
//    leaves out); a commitment number under two keys joins them;
//  - every organ a file uses is in ORGAO, every organ and unit in
//    UNIORCAM, every creditor of EMPENHO in CREDOR;
//  - no key is blank: an organ or unit of zeros, a commitment whose own
//    number is zeros, an account of PAGAMENT of only zeros.
// Every broken record is a row of the run's log (check "CONJUNTO"). The
// files are streamed: memory grows with the keys (commitments,
// liquidations, allocation keys, registers), never with the lines.
class ConfereConjunto {
public:
    explicit ConfereConjunto(RunContext& ctx) : m_ctx(ctx) {}

    // Reads the set back and checks it. Empty when it agrees; otherwise
    // what the user is told: each identity broken with its first records.
    // Throws exportrun::RunError when a staged file cannot be read.
    QString confere();

private:
    RunContext& m_ctx;
};

} // namespace volda::siapc
