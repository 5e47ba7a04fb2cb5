#pragma once

#include <functional>
#include <map>
#include <span>

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"
#include "siapc/writers/JournalScan.h"

namespace volda::db {
class Transaction;
}

namespace volda::siapc {

struct RunSettings;

namespace balance {
class Accumulator;
class Carry;
}

// "TCE_4111.txt": the general journal up to the period end, one line per
// account, sequence number, document and side of the run's numbered entries
// (kinds 2 to 34) whose sum is above zero, with the entry's history.
class TCE_4111 : public PadWriter {
public:
    // With a carry, the lines the trial balances' read of the journal made
    // for this file, when complete, stand for its own read.
    explicit TCE_4111(balance::Carry* carry = nullptr) : m_carry(carry) {}

    QString fileName() const override { return QStringLiteral("TCE_4111.txt"); }
    QString caption() const override
    {
        return QStringLiteral("3.1. LIVRO DIÁRIO GERAL(ARQUIVOS COMPLEMENTARES) ");
    }
    PadFile::Header header() const override { return PadFile::Header::WithRemittance; }

    // Positions 53-65: the document number, carrying the entity code for a
    // commitment document of the municipalities of the entity-code list.
    // Always 13 characters.
    static QString documentNumber(const RunSettings& settings, const QString& ndoc,
                                  const QString& tipoDoc, const QString& ug);

    // The file's read of the journal: each line's values go to `write`.
    // With `balances`, the trial balances sum the same read.
    using LineSink = std::function<void(std::span<const PadValue>)>;
    static void readJournal(db::Transaction& tr, const RunContext& ctx, const journal::Chart& chart,
                            const journal::EntityUnits& units, const LineSink& write,
                            std::map<int, balance::Accumulator>* balances = nullptr);

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;

private:
    balance::Carry* m_carry;
};

const PadLayout& TCE_4111_layout();

} // namespace volda::siapc
