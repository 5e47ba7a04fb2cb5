#pragma once

#include <QString>

namespace volda::siapc {

class RunContext;

// The run's own set read back before it is published: a table of the
// identities the court checks across the files of a folder, each a rule
// whose name is the check column of the log rows it gives. The files of each
// folder the run writes (the PAD folder, and the MGS folder when it writes
// there) are read once each, through the writers' own layouts: the files of
// this run as staged, the folder's other files as published, when they are of
// the run's entity and period (a record is held to an identity only when one
// of its files is of this run):
//  - LEIAUTE: every line is what its layout says;
//  - CHAVE_NULA: no key is blank: an organ or unit of zeros, a commitment
//    whose own number is zeros, an account of PAGAMENT of only zeros;
//  - CHAVE_DUPL: one line per key in BAL_DESP and in every register (ORGAO,
//    UNIORCAM, FUNCAO, SUBFUNC, PROGRAMA, PROJATIV, RUBRICA by year and code;
//    RECURSO, CREDOR by code);
//  - EMP_NUMERO: a commitment number once in EMPENHO (one line of it that is
//    not an annulment) in the run of one entity, or when the number carries
//    the entity;
//  - EXERCICIO: every line of the exercise's own commitments (the year their
//    number carries) dated from 1 January to the period end;
//  - EMP_CITADO: every commitment LIQUIDAC and PAGAMENT cite has its EMPENHO
//    line; LIQ_PAGA: every liquidation PAGAMENT pays is a line of LIQUIDAC;
//  - ORGAO, UNIORCAM, CREDOR, FUNCAO, SUBFUNC, PROGRAMA, PROJATIV, RUBRICA,
//    RECURSO: every code a file uses is in its register: the organ in ORGAO,
//    the organ and unit in UNIORCAM, the creditor of EMPENHO in CREDOR, the
//    function, subfunction, program and action of EMPENHO and BAL_DESP in
//    theirs, EMPENHO's heading (and BAL_DESP's element) in RUBRICA, the
//    in-use resources of EMPENHO in RECURSO;
//  - EXEC_EMP: paid <= liquidated <= committed per commitment (all its
//    lines); EXEC_DOT: the same on each line of BAL_DESP;
//  - EMPENHADO, LIQUIDADO, PAGO: per allocation key, BAL_DESP's amounts are
//    the sums of the EMPENHO, LIQUIDAC and PAGAMENT lines of that key of the
//    exercise's own commitments (those carried over from earlier exercises
//    are extra-budgetary, which the balance leaves out); a commitment number
//    under two keys joins them.
// Every broken record is a row of the run's log; after the first 200 of a
// rule, one row counts the rest. A run that replaces some files of a folder
// holding others says in the log which execution files it could not be held
// to. The files are streamed: memory grows with the keys (commitments,
// liquidations, allocation keys, registers), never with the lines; the run's
// cancel (and a termination signal) is read while they are.
class ConfereConjunto {
public:
    explicit ConfereConjunto(RunContext& ctx) : m_ctx(ctx) {}

    // Reads the set back and checks it. Empty when it agrees; otherwise
    // what the user is told: each identity broken with its first records.
    // Throws exportrun::RunError when a staged file cannot be read and
    // exportrun::RunCancelled when the run is stopped meanwhile.
    QString confere();

private:
    RunContext& m_ctx;
};

} // namespace volda::siapc
