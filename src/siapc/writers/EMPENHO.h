#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"
#include "siapc/writers/LeftOutRecords.h"

namespace volda::siapc {

class LineSpool;
struct RunSettings;

// "EMPENHO.txt": one line per commitment up to the period end. In the MGS
// pass the linked-resource columns are filled for every year; in the normal
// pass only for commitments of 2022 or earlier.
//
// Given a spool, the normal pass also keeps the MGS pass's lines there, and
// the MGS pass copies them from a complete spool instead of reading the
// query again.
class EMPENHO : public PadWriter {
public:
    explicit EMPENHO(LineSpool* mgsSpool = nullptr, expenditure::LeftOutCache* leftOut = nullptr)
        : m_mgsSpool(mgsSpool), m_leftOut(leftOut)
    {
    }

    QString fileName() const override { return QStringLiteral("EMPENHO.txt"); }
    QString caption() const override { return QStringLiteral("1.1. EMPENHO "); }

    // Kind flag "F", "I", "O" or "X" of an expense heading as the query
    // returns it (without the added "0").
    static QString kindFlag(const QString& heading);
    // Procurement kind code of CADLICITACAO ESPECIETCE ("NSA" when none;
    // "DPV" for a waiver without kind).
    static QString procurementKind(const QString& especie, const QString& licit);
    // Whether RUBRICA_DESPESA carries the heading's 14 digits before its
    // added "0" (the municipalities of that list) rather than after it.
    static bool zeroAfterHeading(const RunSettings& settings);

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;

private:
    LineSpool* m_mgsSpool;
    expenditure::LeftOutSource m_leftOut;
};

const PadLayout& EMPENHO_layout();

} // namespace volda::siapc
