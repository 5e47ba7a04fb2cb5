#pragma once

#include <set>
#include <vector>

#include <QString>

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"

namespace volda::db {
class Statement;
class Transaction;
}

namespace volda::siapc {

// Where one value of a register record comes from: a column of the row read,
// the run's exercise year, or a fixed text.
struct RegisterField {
    enum class Source { Column, ExerciseYear, Literal };
    Source source;
    const char* text;

    static RegisterField column(const char* name) { return {Source::Column, name}; }
    static RegisterField exerciseYear() { return {Source::ExerciseYear, ""}; }
    static RegisterField literal(const char* value) { return {Source::Literal, value}; }
};

// The own register rows a register file lists before the suite's rows: the
// table and its kind ("E"/"G") and entity-or-group columns. Files read from
// the suite only leave `table` null.
struct OwnRegister {
    const char* table = nullptr;
    const char* kindColumn = nullptr;
    const char* entityColumn = nullptr;
    std::vector<RegisterField> fields;   // values in layout order
};

// A register file: first the own register rows of the run's entity or group
// (never merged with the suite's: a code in both is listed twice, own row
// first), then the rows of the suite's query. Every row read becomes one
// record; the file reports rows when either source had one.
//
// A file describes itself through layout(), ownRegister(), suiteQuery() and
// suiteFields(); one that computes a value overrides ownRecord() or
// suiteRecord() instead of listing its fields.
class RegisterWriter : public PadWriter {
public:
    virtual const PadLayout& layout() const = 0;

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;

    virtual OwnRegister ownRegister() const { return {}; }
    // The suite's query. `tr` is there for files that read the run's entity
    // row before building it. Its parameters are bound by bindSuite().
    virtual QString suiteQuery(RunContext& ctx, db::Transaction& tr) = 0;
    virtual void bindSuite(db::Statement&, const RunContext&) const {}
    virtual std::vector<RegisterField> suiteFields() const { return {}; }

    virtual std::vector<PadValue> ownRecord(const db::Statement& row, const RunContext& ctx) const;
    virtual std::vector<PadValue> suiteRecord(const db::Statement& row, const RunContext& ctx) const;
    // Whether the record goes into the file; a file that refuses one logs
    // why (the row is then read but not written).
    virtual bool accepts(const std::vector<PadValue>&, PadFile&, RunContext&) const { return true; }

    // The values of `fields` read from `row`.
    static std::vector<PadValue> valuesOf(const std::vector<RegisterField>& fields,
                                          const db::Statement& row, const RunContext& ctx);
};

// The run's entity row as the unit and organ files read it: the first
// executive entity of a group, or the entity itself.
struct RegisterEntityRow {
    bool found = false;
    int tipo = 0;     // TABEMPRESA TIPO: 1 executive, 2 legislative, ...
    QString cgc;      // as stored

    // `fallback`: when nothing is found, the first non-executive entity of
    // the run's entities is taken instead.
    static RegisterEntityRow load(RunContext& ctx, db::Transaction& tr, bool fallback);
};

// The kinds (TABEMPRESA TIPO; 0 for none) of a group run's member entities.
// A group's set holds every member's data, so the unit and organ files list
// what any member's own run would.
std::set<int> groupMemberKinds(const RunContext& ctx, db::Transaction& tr);

} // namespace volda::siapc
