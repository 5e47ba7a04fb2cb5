#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "siapc/frame/PadItem.h"

namespace volda::siapc {

class PadFileReader;

// A file of the set as the read-back names it.
struct ArquivoConferido {
    QString name;    // in the folder
    QString tipo;    // in the log
    QString shown;   // in a sentence
    QString path;    // where it is read
    bool daGeracao = true;   // written by this run, not already in the folder
};

// One identity the set breaks: the rule, the log row (file and record), the
// sentence the user reads and what to do.
struct IdentidadeQuebrada {
    QString regra, tipo, id, frase, solucao;
};

// The sums the court checks inside and across the balance files of one
// folder of the run, read back from the staged files:
//  - "BAL_DEB_CR": BAL_VER and BVER_ENC, per budget unit of
//    their analytic lines: period debits = period credits, and the previous
//    and current balances on the debit side = those on the credit side;
//  - "BAL_SINTET": each synthetic line of BAL_VER and BVER_ENC =
//    the sum of the analytic lines of the accounts under its code;
//  - "DIARIO_DC": TCE_4111, per sequence number (one entry of
//    each entity): debits = credits;
//  - "RECEITA": per revenue code, BAL_REC's realized revenue = the
//    months of RECEITA's lines of that code;
//  - "DECRETO": per resource source, DECRETO's additional credits,
//    reductions, transfers, transpositions and reallocations = BAL_DESP's.
// A rule whose files the folder does not both have is not checked, nor one
// none of whose files this run wrote. Files are streamed: memory grows with the keys (units, synthetic
// accounts, sequence numbers, revenue codes, sources), never with the lines.
//
// A caller that reads a file of the folder for checks of its own feeds the
// same lines to these rules (`le`, `linha`, `lido`), so that no file is read
// twice; `confere` reads the files nobody fed.
class ConfereSaldos {
public:
    // `arquivo` gives the file of an item (this run's, or the folder's of the
    // same period), or nothing.
    explicit ConfereSaldos(std::function<std::optional<ArquivoConferido>(PadItem)> arquivo);
    ~ConfereSaldos();
    ConfereSaldos(const ConfereSaldos&) = delete;
    ConfereSaldos& operator=(const ConfereSaldos&) = delete;

    // Whether a rule reads the file of `item` (through its writer's layout).
    bool le(PadItem item) const;
    // A detail line of that file, read whole and in order by the caller.
    void linha(PadItem item, const PadFileReader& r);
    // The caller read the whole file, every line fed.
    void lido(PadItem item);
    // The rules that read `item`, for a caller that reads that file on a
    // thread of its own while this one feeds the others: each of them reads
    // that file alone, so nothing the other feeds touch is touched. The
    // owner calls `lido` once the feed is done.
    std::function<void(const PadFileReader&)> alimentador(PadItem item);

    // Reads the files no caller fed; every identity broken goes to `quebra`,
    // rule by rule. `verificaCancelamento` throws when the run is cancelled.
    // Throws exportrun::RunError when a staged file cannot be read; a file
    // that is not what its layout says is itself a broken identity, and its
    // rules stop there.
    void confere(const std::function<void()>& verificaCancelamento,
                 const std::function<void(IdentidadeQuebrada)>& quebra);

    class Regra;

private:
    std::function<std::optional<ArquivoConferido>(PadItem)> m_arquivo;
    std::vector<std::unique_ptr<Regra>> m_regras;
};

} // namespace volda::siapc
