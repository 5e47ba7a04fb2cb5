#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/db/Column.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"

namespace volda::db {

class Connection;
class Statement;
class Transaction;

// In-memory table with a change log: rows loaded from a query (or built by
// hand), read through a view (filter, then index order), edited, and written
// back with applyUpdates. Values are coerced to their column's type when
// stored: Integer/Decimal/Date... convert (Decimal rescaled to the column's
// scale), text longer than the column's size is cut to it, Null stays Null.
//
// Positions are positions in the current view; a change may reorder or hide
// rows (index, filter), so positions are not kept across changes.
class MemTable {
public:
    using Row = std::vector<Value>;

    enum class RowState { Unchanged, Inserted, Modified };
    enum class ChangeKind { Insert, Modify, Delete };
    // How updates and deletes find their row: by the key columns' old
    // values, or by the old values of every column that can be compared
    // (all but blobs, memos, calculated and read-only columns). A null old
    // value is matched with "COL IS NULL".
    enum class UpdateMode { WhereKeyOnly, WhereAll };
    // What the error callback decides for a failed change: keep it pending
    // (Skip) or undo it in memory (Cancel: a deleted row comes back, an
    // inserted one goes, a modified one gets its old values).
    enum class ReconcileAction { Skip, Cancel };

    struct ApplyError {
        ChangeKind kind;
        Row oldValues;    // empty for inserts
        Row newValues;    // empty for deletes
        DbError error;
    };
    using ErrorCallback = std::function<ReconcileAction(const ApplyError&)>;

    struct ApplyOptions {
        QString tableName;
        UpdateMode mode = UpdateMode::WhereAll;
        // Apply stops, and undoes what it wrote, after more than maxErrors
        // failures; < 0 = no limit.
        int maxErrors = -1;
    };

    // Fills calculated columns from the stored ones of a row; called after
    // every load, append and change of that row.
    using Calculator = std::function<void(const MemTable& table, Row& row)>;
    using Filter = std::function<bool(const MemTable& table, const Row& row)>;

    MemTable() = default;
    explicit MemTable(std::vector<Column> columns);

    // Replaces the columns; rows, change log, index and filter are cleared.
    void setColumns(std::vector<Column> columns);
    const std::vector<Column>& columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int columnIndex(const QString& name) const;     // -1 when missing
    int requireColumn(const QString& name) const;   // throws DbError when missing
    // Marks exactly these columns as the key (throws DbError on unknown names).
    void setKeyColumns(const QStringList& names);
    void setCalculator(Calculator calc);

    // Loads every row of a statement (opened here when it is not open yet)
    // as unchanged rows. The columns become the statement's, expressions
    // read-only; calculated columns already defined are kept at the end.
    void load(Statement& st);
    // Same with a query of its own in a read-only transaction.
    void loadQuery(Connection& conn, const QString& sql);
    // Removes every row and the change log; columns stay.
    void clear();

    int rowCount() const;   // rows in the view
    const Row& row(int pos) const;
    Value value(int pos, int column) const;
    Value value(int pos, const QString& column) const;
    RowState rowState(int pos) const;
    // Every row that is not deleted, in insertion order, ignoring filter
    // and index (what a save writes).
    int rowCountUnfiltered() const;
    const Row& rowUnfiltered(int i) const;

    // Returns the position of the new row in the view, -1 when the filter
    // hides it. Missing trailing values are Null.
    int append(Row values = {});
    void setValue(int pos, int column, const Value& value);
    void setValue(int pos, const QString& column, const Value& value);
    void setRow(int pos, Row values);
    void deleteRow(int pos);

    // First row in view order whose columns equal the values (Null matches
    // Null); text compared without regard to case when caseInsensitive.
    std::optional<int> locate(const QStringList& columns, const Row& values,
                              bool caseInsensitive = false) const;

    // Rows the filter rejects are hidden from the view (not from the change
    // log or from apply). An empty filter shows every row.
    void setFilter(Filter filter);
    // View order by these columns (stable: ties keep insertion order);
    // empty = insertion order.
    void setIndex(const QStringList& columns, bool caseInsensitive = false);
    QStringList indexColumns() const { return m_indexColumns; }

    // Pending changes: inserted, modified and deleted rows.
    int changeCount() const;
    bool hasChanges() const { return changeCount() > 0; }
    // Undoes every pending change in memory.
    void cancelUpdates();
    // Accepts every pending change as the new unchanged state.
    void mergeChangeLog();

    // Writes the pending changes in the order they were made, inside the
    // caller's transaction, with every value bound as a parameter. Each
    // failed change (a DbError, or an update/delete that finds no row or
    // more than one) goes to onError and stays pending unless the callback
    // cancels it; the work of a failed change is undone (savepoint), the
    // others stay in the transaction. When the failures exceed maxErrors the
    // batch is refused: everything it wrote is undone (savepoint) and every
    // change stays pending; the rest of the caller's transaction is left as
    // it was. Returns the number of failures. Changes written without
    // error stay in the change log until mergeApplied(): call it after the
    // caller commits; after a rollback just leave them pending, so that a
    // retry sends them again. A retry in the same, still active,
    // transaction sends only what it has not written yet.
    int applyUpdates(Transaction& tr, const ApplyOptions& options, const ErrorCallback& onError = {});
    // Accepts the changes the last applyUpdates wrote.
    void mergeApplied();
    // Own transaction: commits and merges when the failures stay within
    // maxErrors (or there is no limit), else rolls back and keeps every
    // change pending. Returns the number of failures.
    int applyUpdates(Connection& conn, const ApplyOptions& options, const ErrorCallback& onError = {});
    // Own transaction, stops at the first failure and rolls back keeping
    // every change pending; commits and merges when all succeed.
    int applyAllOrNothing(Connection& conn, const ApplyOptions& options,
                          const ErrorCallback& onError = {});

private:
    struct Stored {
        Row values;
        Row original;            // values before the first change (Modified)
        RowState state = RowState::Unchanged;
        bool deleted = false;
        bool applied = false;    // written by applyUpdates, not merged yet
        std::uint64_t appliedIn = 0;   // serial of that transaction
        std::uint64_t changeSeq = 0;
        std::uint64_t serial = 0;
    };

    Value coerce(int column, const Value& v) const;
    void calculate(Row& row) const;
    void markChanged(Stored& s);
    void invalidateView() { m_viewValid = m_liveValid = false; }
    void ensureView() const;
    const std::vector<std::size_t>& liveRows() const;
    Stored& storedAt(int pos);
    const Stored& storedAt(int pos) const;
    void cancelStored(std::size_t index);

    std::vector<Column> m_columns;
    std::vector<Stored> m_rows;
    Calculator m_calculator;
    Filter m_filter;
    QStringList m_indexColumns;
    bool m_indexCaseInsensitive = false;
    std::uint64_t m_nextSeq = 1;
    std::uint64_t m_nextSerial = 1;
    mutable std::vector<std::size_t> m_view;
    mutable bool m_viewValid = false;
    mutable std::vector<std::size_t> m_live;
    mutable bool m_liveValid = false;
};

} // namespace volda::db
