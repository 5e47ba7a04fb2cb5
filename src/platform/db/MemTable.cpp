/*
 * Keeps query results as rows in memory, records edits to them and writes those edits back as SQL.
 * Callers address a row by its position in m_view, a filtered and sorted list of indexes into
 * m_rows that is rebuilt on demand after a change. The first edit of a loaded row saves its old
 * values, which later build the WHERE clause and let a cancel restore the row. Applying on a
 * caller's transaction only flags rows as applied; mergeApplied() turns them into unchanged rows
 * after the commit, and the overload that takes a connection calls it itself.
 */
#include "platform/db/MemTable.h"

#include <algorithm>
#include <numeric>

#include <QRegularExpression>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::db {

namespace {

QString quoted(const QString& identifier)
{
    // Firebird folds unquoted names to upper case, so a name with lower case or other characters
    // must be quoted to survive. A quote inside is doubled: a"b becomes "a""b".
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (plain.match(identifier).hasMatch())
        return identifier;
    QString q = identifier;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

// Memo and blob columns are kept out of the WHERE clause that compares old values.
bool comparable(const Column& c)
{
    return c.type != FieldType::Memo && c.type != FieldType::Blob;
}

// Raised when an UPDATE or DELETE hits no row, and more than one row, respectively.
const char16_t* const kRecordChanged = u"Registro não encontrado ou alterado por outro usuário.";
const char16_t* const kTooManyRecords = u"A alteração atingiria mais de um registro e foi desfeita.";

} // namespace

MemTable::MemTable(std::vector<Column> columns)
{
    setColumns(std::move(columns));
}

// Rows, filter and index all refer to the old columns, so they go with them; the calculator stays.
void MemTable::setColumns(std::vector<Column> columns)
{
    m_columns = std::move(columns);
    m_rows.clear();
    m_filter = {};
    m_indexColumns.clear();
    invalidateView();
}

int MemTable::columnIndex(const QString& name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int MemTable::requireColumn(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Campo %1 não encontrado.").arg(name));
    return i;
}

void MemTable::setKeyColumns(const QStringList& names)
{
    // Every name is resolved before a flag is touched, so an unknown name throws and leaves the
    // old key in place.
    std::vector<int> idx;
    for (const QString& n : names)
        idx.push_back(requireColumn(n));
    for (Column& c : m_columns)
        c.key = false;
    for (int i : idx)
        m_columns[size_t(i)].key = true;
}

// Recalculates the rows already held without marking them changed. With an empty calculator the
// values computed earlier stay as they are.
void MemTable::setCalculator(Calculator calc)
{
    m_calculator = std::move(calc);
    for (Stored& s : m_rows)
        calculate(s.values);
    invalidateView();
}

void MemTable::load(Statement& st)
{
    std::vector<Column> cols = st.columns();
    // A column with no source relation is an expression of the query and has nothing to be written
    // to.
    for (Column& c : cols)
        c.readOnly = c.relation.isEmpty();
    // The statement knows nothing of calculated columns, so they are carried over from the current
    // definition.
    std::vector<Column> calculated;
    for (const Column& c : m_columns)
        if (c.calculated)
            calculated.push_back(c);
    // Calculated columns go after the fetched ones, so each fetched value keeps its index. With 5
    // query columns and 2 calculated ones, a row grows from 5 to 7 values and the calculator can
    // fill 5 and 6.
    const size_t stored = cols.size();
    cols.insert(cols.end(), calculated.begin(), calculated.end());
    m_columns = std::move(cols);
    clear();
    if (!st.isOpen())
        st.open();
    while (st.next()) {
        Stored s;
        s.values = st.values();
        s.values.resize(stored + calculated.size());
        calculate(s.values);
        s.serial = m_nextSerial++;
        m_rows.push_back(std::move(s));
    }
    invalidateView();
}

void MemTable::loadQuery(Connection& conn, const QString& sql)
{
    Transaction tr(conn, Transaction::Mode::ReadOnly);
    Statement st(tr, sql);
    load(st);
    tr.commit();
}

void MemTable::clear()
{
    m_rows.clear();
    invalidateView();
}

// Converts a value to the column's type, so stored rows hold one type per column. Null passes
// through for any type; a failed conversion throws and names the field.
Value MemTable::coerce(int column, const Value& v) const
{
    if (v.isNull())
        return v;
    const Column& c = m_columns[size_t(column)];
    bool ok = true;
    Value out;
    switch (c.type) {
    case FieldType::Integer:
        out = v.toInt64(&ok);
        break;
    case FieldType::Decimal:
        out = v.toDecimal(c.scale, &ok);
        break;
    case FieldType::Double:
        out = v.toDouble(&ok);
        break;
    case FieldType::Boolean:
        out = v.toBool(&ok);
        break;
    case FieldType::FixedText:
    case FieldType::Text: {
        QString s = v.toString();
        // Longer text is cut without an error: size 10 keeps the first 10 UTF-16 units of 12. A
        // size of 0 sets no limit.
        if (c.size > 0 && s.size() > c.size)
            s.truncate(c.size);
        out = s;
        break;
    }
    case FieldType::Memo:
        out = v.toString();
        break;
    case FieldType::Blob:
        out = v.toBytes();
        break;
    case FieldType::Date:
        out = v.toDate(&ok);
        break;
    case FieldType::Time:
        out = v.toTime(&ok);
        break;
    case FieldType::Timestamp:
        out = v.toDateTime(&ok);
        break;
    }
    if (!ok)
        throw DbError(QStringLiteral("'%1' não é um valor válido para o campo %2.").arg(v.toString(), c.name));
    return out;
}

void MemTable::calculate(Row& row) const
{
    if (m_calculator)
        m_calculator(*this, row);
}

// Must run before the new values are stored, since it copies the current ones as the original. A
// second edit keeps the first original and the first sequence number; an inserted row stays
// Inserted.
void MemTable::markChanged(Stored& s)
{
    if (s.state == RowState::Unchanged && !s.deleted) {
        s.original = s.values;
        s.state = RowState::Modified;
        s.changeSeq = m_nextSeq++;
    }
    // The row now differs from what was last sent, so it has to be sent again.
    s.applied = false;
}

// Rebuilds the view if it was invalidated. Deleted rows stay in m_rows until they are merged or
// cancelled, so they are skipped here.
void MemTable::ensureView() const
{
    if (m_viewValid)
        return;
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Stored& s = m_rows[i];
        if (s.deleted)
            continue;
        if (m_filter && !m_filter(*this, s.values))
            continue;
        m_view.push_back(i);
    }
    if (!m_indexColumns.isEmpty()) {
        std::vector<int> cols;
        for (const QString& n : m_indexColumns)
            cols.push_back(columnIndex(n));
        // A stable sort keeps rows with equal keys in their m_rows order.
        std::stable_sort(m_view.begin(), m_view.end(), [&](size_t a, size_t b) {
            for (int c : cols) {
                // The index is stored by name and load() may have replaced the columns; a name
                // that is gone is ignored.
                if (c < 0)
                    continue;
                const int r = Value::compare(m_rows[a].values[size_t(c)], m_rows[b].values[size_t(c)],
                                             m_indexCaseInsensitive);
                if (r != 0)
                    return r < 0;
            }
            return false;
        });
    }
    m_viewValid = true;
}

int MemTable::rowCount() const
{
    ensureView();
    return int(m_view.size());
}

// Turns a view position into the stored row. The reference points into m_rows, so adding or
// erasing rows can leave it dangling.
MemTable::Stored& MemTable::storedAt(int pos)
{
    ensureView();
    if (pos < 0 || size_t(pos) >= m_view.size())
        throw DbError(QStringLiteral("Registro %1 fora da tabela.").arg(pos));
    return m_rows[m_view[size_t(pos)]];
}

const MemTable::Stored& MemTable::storedAt(int pos) const
{
    return const_cast<MemTable*>(this)->storedAt(pos);
}

const MemTable::Row& MemTable::row(int pos) const
{
    return storedAt(pos).values;
}

Value MemTable::value(int pos, int column) const
{
    const Row& r = row(pos);
    if (column < 0 || size_t(column) >= r.size())
        throw DbError(QStringLiteral("Campo %1 inexistente.").arg(column));
    return r[size_t(column)];
}

Value MemTable::value(int pos, const QString& column) const
{
    return value(pos, requireColumn(column));
}

int MemTable::rowCountUnfiltered() const
{
    return int(liveRows().size());
}

const MemTable::Row& MemTable::rowUnfiltered(int i) const
{
    const auto& live = liveRows();
    if (i < 0 || size_t(i) >= live.size())
        throw DbError(QStringLiteral("Registro %1 fora da tabela.").arg(i));
    return m_rows[live[size_t(i)]].values;
}

// Indexes of the rows not deleted, in m_rows order, cached apart from the view because filter and
// sort play no part in it.
const std::vector<std::size_t>& MemTable::liveRows() const
{
    if (!m_liveValid) {
        m_live.clear();
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (!m_rows[i].deleted)
                m_live.push_back(i);
        m_liveValid = true;
    }
    return m_live;
}

MemTable::RowState MemTable::rowState(int pos) const
{
    return storedAt(pos).state;
}

// Returns the new row's position in the view, or -1 when the filter hides it; the row is stored in
// both cases.
int MemTable::append(Row values)
{
    if (values.size() > m_columns.size())
        throw DbError(QStringLiteral("Valores demais para a tabela."));
    // A short row is padded with default values up to the column count. Conversion errors throw
    // before anything is stored.
    values.resize(m_columns.size());
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = coerce(int(i), values[i]);
    calculate(values);
    Stored s;
    s.values = std::move(values);
    s.state = RowState::Inserted;
    s.changeSeq = m_nextSeq++;
    s.serial = m_nextSerial++;
    m_rows.push_back(std::move(s));
    const size_t idx = m_rows.size() - 1;
    // Unfiltered and unordered, the new row is the view's last: appending
    // many rows stays linear.
    if (m_viewValid && !m_filter && m_indexColumns.isEmpty()) {
        m_view.push_back(idx);
        // The view was extended by hand, but the list of live rows was not and must be rebuilt.
        m_liveValid = false;
        return int(m_view.size() - 1);
    }
    invalidateView();
    ensureView();
    const auto it = std::find(m_view.begin(), m_view.end(), idx);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

void MemTable::setValue(int pos, int column, const Value& value)
{
    Stored& s = storedAt(pos);
    if (column < 0 || size_t(column) >= m_columns.size())
        throw DbError(QStringLiteral("Campo %1 inexistente.").arg(column));
    // Converted before markChanged(), so a bad value throws and leaves the row unmarked.
    Value v = coerce(column, value);
    markChanged(s);
    s.values[size_t(column)] = std::move(v);
    calculate(s.values);
    // The new value may move the row in the sort order or drop it from the filter, so pos may then
    // mean another row.
    invalidateView();
}

void MemTable::setValue(int pos, const QString& column, const Value& value)
{
    setValue(pos, requireColumn(column), value);
}

// Replaces the whole row. As in setValue(), all values are converted before the row is marked or
// altered.
void MemTable::setRow(int pos, Row values)
{
    Stored& s = storedAt(pos);
    if (values.size() > m_columns.size())
        throw DbError(QStringLiteral("Valores demais para a tabela."));
    values.resize(m_columns.size());
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = coerce(int(i), values[i]);
    markChanged(s);
    s.values = std::move(values);
    calculate(s.values);
    invalidateView();
}

void MemTable::deleteRow(int pos)
{
    ensureView();
    Stored& s = storedAt(pos);
    const size_t idx = m_view[size_t(pos)];
    // An inserted row that was not applied has nothing to delete in the database and simply
    // vanishes. Other rows stay, flagged as deleted, so that a DELETE can be sent or the deletion
    // cancelled.
    if (s.state == RowState::Inserted && !s.applied) {
        m_rows.erase(m_rows.begin() + std::ptrdiff_t(idx));
    } else {
        if (s.state == RowState::Unchanged)
            s.original = s.values;
        s.deleted = true;
        s.applied = false;
        // A fresh number places the DELETE at the moment of deletion, even if the row had been
        // edited earlier.
        s.changeSeq = m_nextSeq++;
    }
    invalidateView();
}

// Linear search in view order that returns the first match, so rows hidden by the filter are not
// found. An empty column list matches the first row.
std::optional<int> MemTable::locate(const QStringList& columns, const Row& values,
                                    bool caseInsensitive) const
{
    std::vector<int> cols;
    for (const QString& n : columns)
        cols.push_back(requireColumn(n));
    ensureView();
    for (size_t p = 0; p < m_view.size(); ++p) {
        const Row& r = m_rows[m_view[p]].values;
        bool match = true;
        for (size_t k = 0; k < cols.size() && match; ++k) {
            // Columns beyond the given values are compared with a default Value.
            const Value& want = k < values.size() ? values[k] : Value();
            match = Value::compare(r[size_t(cols[k])], want, caseInsensitive) == 0;
        }
        if (match)
            return int(p);
    }
    return std::nullopt;
}

void MemTable::setFilter(Filter filter)
{
    m_filter = std::move(filter);
    invalidateView();
}

void MemTable::setIndex(const QStringList& columns, bool caseInsensitive)
{
    // Checked first, so an unknown name throws without disturbing the current index.
    for (const QString& n : columns)
        requireColumn(n);
    m_indexColumns = columns;
    m_indexCaseInsensitive = caseInsensitive;
    invalidateView();
}

// Counts rows, not edits: one row edited three times counts once. Applied rows still count until
// they are merged.
int MemTable::changeCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Stored& s) {
        return s.deleted || s.state != RowState::Unchanged;
    }));
}

// Undoes the pending change of one row by its index in m_rows. An inserted row is erased, which
// shifts later indexes, so callers with several rows go from the highest index down. The view is
// left for the caller to invalidate.
void MemTable::cancelStored(std::size_t index)
{
    Stored& s = m_rows[index];
    if (s.state == RowState::Inserted) {
        m_rows.erase(m_rows.begin() + std::ptrdiff_t(index));
        return;
    }
    // Both tests are needed: deleting an unedited row sets the deleted flag but leaves its state
    // Unchanged.
    if (s.deleted || s.state == RowState::Modified)
        s.values = s.original;
    s.original.clear();
    s.deleted = false;
    s.applied = false;
    s.state = RowState::Unchanged;
    calculate(s.values);
}

void MemTable::cancelUpdates()
{
    // Backwards, because an erased insert moves only the rows after it, which are already done.
    for (size_t i = m_rows.size(); i-- > 0;)
        cancelStored(i);
    invalidateView();
}

// Accepts every pending change as the new base state without writing anything to the database.
void MemTable::mergeChangeLog()
{
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [](const Stored& s) { return s.deleted; }),
                 m_rows.end());
    for (Stored& s : m_rows) {
        s.state = RowState::Unchanged;
        s.original.clear();
        s.applied = false;
    }
    invalidateView();
}

// Settles only the rows flagged as applied. Rows that failed keep their state and original values
// and can be sent again.
void MemTable::mergeApplied()
{
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [](const Stored& s) { return s.deleted && s.applied; }),
                 m_rows.end());
    for (Stored& s : m_rows) {
        if (!s.applied)
            continue;
        s.state = RowState::Unchanged;
        s.original.clear();
        s.applied = false;
    }
    invalidateView();
}

int MemTable::applyUpdates(Transaction& tr, const ApplyOptions& options, const ErrorCallback& onError)
{
    if (!tr.isActive())
        throw DbError(QStringLiteral("Nenhuma transação ativa para gravar as alterações."));
    const QString table = quoted(options.tableName);

    // A query may join several tables; only columns of the target table, or with no relation
    // given, are written.
    auto writable = [&](const Column& c) {
        if (c.calculated || c.readOnly)
            return false;
        return c.relation.isEmpty() || c.relation.compare(options.tableName, Qt::CaseInsensitive) == 0;
    };
    std::vector<int> whereCols;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        // Key mode finds the row by its key alone. The other modes compare the old value of each
        // writable, comparable column, so a row changed by someone else no longer matches.
        const bool use = options.mode == UpdateMode::WhereKeyOnly ? c.key && !c.calculated
                                                                  : writable(c) && comparable(c);
        if (use)
            whereCols.push_back(int(i));
    }

    // Changes in the order they were made.
    std::vector<size_t> order;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Stored& s = m_rows[i];
        if (!s.deleted && s.state == RowState::Unchanged)
            continue;
        // The serial tells transactions apart: a flag left from another transaction does not keep
        // the row from being sent.
        if (s.applied && s.appliedIn == tr.serial())
            continue;   // already written in this transaction
        order.push_back(i);
    }
    // Rows may depend on each other: a parent inserted with sequence 1 must reach the server
    // before its child with sequence 2, wherever they stand in m_rows.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return m_rows[a].changeSeq < m_rows[b].changeSeq; });

    if (order.empty())
        return 0;
    // The batch works under a savepoint of its own and each change under
    // another: a failed change leaves nothing behind (an update that hit two
    // rows included), and a refused batch is undone whole, so the caller's
    // transaction holds exactly what this call reports written.
    Statement(tr, QStringLiteral("SAVEPOINT VOLDA_APPLY_BATCH")).execute();
    // Prepared once here and executed again for each change.
    Statement savepoint(tr, QStringLiteral("SAVEPOINT VOLDA_APPLY"));
    Statement release(tr, QStringLiteral("RELEASE SAVEPOINT VOLDA_APPLY ONLY"));
    Statement undo(tr, QStringLiteral("ROLLBACK TO SAVEPOINT VOLDA_APPLY"));
    // Rows flagged by this call, so undoing the batch leaves alone the flags set by an earlier
    // call in the same transaction.
    std::vector<size_t> written;
    const auto undoBatch = [&] {
        Statement(tr, QStringLiteral("ROLLBACK TO SAVEPOINT VOLDA_APPLY_BATCH")).execute();
        Statement(tr, QStringLiteral("RELEASE SAVEPOINT VOLDA_APPLY_BATCH ONLY")).execute();
        for (size_t idx : written)
            m_rows[idx].applied = false;
    };

    int errors = 0;
    bool refused = false;
    std::vector<size_t> toCancel;
    try {
        for (size_t idx : order) {
            Stored& s = m_rows[idx];
            const ChangeKind kind = s.deleted ? ChangeKind::Delete
                : s.state == RowState::Inserted ? ChangeKind::Insert
                                                : ChangeKind::Modify;
            QString sql;
            std::vector<Value> binds;
            auto where = [&](const Row& old) {
                // Without this check the statement would end in a bare WHERE. The exception is
                // caught below and counts as this row's error, so inserts in the same batch are
                // not affected.
                if (whereCols.empty())
                    throw DbError(QStringLiteral("Nenhum campo chave definido para gravar em %1.").arg(options.tableName));
                QStringList parts;
                for (int c : whereCols) {
                    const QString name = quoted(m_columns[size_t(c)].sqlName());
                    // In SQL "= NULL" is never true, so a null old value needs IS NULL and takes
                    // no parameter.
                    if (old[size_t(c)].isNull()) {
                        parts << name + QStringLiteral(" IS NULL");
                    } else {
                        parts << name + QStringLiteral(" = ?");
                        binds.push_back(old[size_t(c)]);
                    }
                }
                return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
            };

            try {
                if (kind == ChangeKind::Insert) {
                    QStringList names, marks;
                    for (size_t c = 0; c < m_columns.size(); ++c) {
                        // Null columns are left out of an INSERT, which lets the column defaults
                        // of the database apply.
                        if (!writable(m_columns[c]) || s.values[c].isNull())
                            continue;
                        names << quoted(m_columns[c].sqlName());
                        marks << QStringLiteral("?");
                        binds.push_back(s.values[c]);
                    }
                    sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(table, names.join(QStringLiteral(", ")),
                                                     marks.join(QStringLiteral(", ")));
                } else if (kind == ChangeKind::Modify) {
                    QStringList sets;
                    for (size_t c = 0; c < m_columns.size(); ++c) {
                        // Sends only the columns that differ from the original. Their values are
                        // bound before those of where(), matching the order of the question marks.
                        if (!writable(m_columns[c]) || s.values[c] == s.original[c])
                            continue;
                        sets << quoted(m_columns[c].sqlName()) + QStringLiteral(" = ?");
                        binds.push_back(s.values[c]);
                    }
                    // When no writable column differs, sql stays empty: nothing is executed and
                    // the row counts as applied.
                    if (!sets.isEmpty())
                        sql = QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", ")))
                            + where(s.original);
                } else {
                    sql = QStringLiteral("DELETE FROM %1").arg(table) + where(s.original);
                }

                if (!sql.isEmpty()) {
                    savepoint.execute();
                    try {
                        Statement st(tr, sql);
                        for (size_t b = 0; b < binds.size(); ++b)
                            st.bind(int(b), binds[b]);
                        const std::int64_t n = st.execute();
                        // An UPDATE or DELETE must hit exactly one row. Throwing inside this try
                        // sends a count of 0 or 2 through the same undo as a server error.
                        if (kind != ChangeKind::Insert && n != 1)
                            throw DbError(QString::fromUtf16(n == 0 ? kRecordChanged : kTooManyRecords), {}, 0,
                                          {}, sql);
                    } catch (const DbError&) {
                        // Takes back this change alone; the ones already written in the batch
                        // stay.
                        undo.execute();
                        throw;
                    }
                    release.execute();
                }
                s.applied = true;
                s.appliedIn = tr.serial();
                written.push_back(idx);
            } catch (const DbError& e) {
                ++errors;
                s.applied = false;
                // The callback gets empty old values for an insert and empty new values for a
                // delete.
                ApplyError info{kind, kind == ChangeKind::Insert ? Row{} : s.original,
                                kind == ChangeKind::Delete ? Row{} : s.values, e};
                // Only noted here: cancelling may erase a row, which would shift the indexes still
                // held in order and written.
                if (onError && onError(info) == ReconcileAction::Cancel)
                    toCancel.push_back(idx);
                // The limit is the number of errors tolerated: 0 refuses the batch at the first
                // error, 2 at the third, and a negative value never refuses it.
                if (options.maxErrors >= 0 && errors > options.maxErrors) {
                    refused = true;
                    break;
                }
            }
        }
        if (refused)
            undoBatch();
        else
            Statement(tr, QStringLiteral("RELEASE SAVEPOINT VOLDA_APPLY_BATCH ONLY")).execute();
    } catch (...) {
        // Whatever stopped the batch (a callback's exception, a lost
        // connection) leaves none of it behind when the engine still answers.
        try {
            undoBatch();
        } catch (const DbError&) {
            // undoBatch() threw before it reached its own loop, so the flags are cleared here and
            // the rows stay pending.
            for (size_t idx : written)
                m_rows[idx].applied = false;
        }
        throw;
    }

    // Highest index first: with 2 and 5 to cancel, erasing 5 leaves 2 in place, while the other
    // order would turn 5 into 4.
    std::sort(toCancel.begin(), toCancel.end());
    for (size_t k = toCancel.size(); k-- > 0;)
        cancelStored(toCancel[k]);
    invalidateView();
    return errors;
}

int MemTable::applyUpdates(Connection& conn, const ApplyOptions& options, const ErrorCallback& onError)
{
    Transaction tr(conn);
    const int errors = applyUpdates(tr, options, onError);
    // The same test that refuses the batch in the other overload. Within the limit the successful
    // changes are committed and the failed ones stay pending.
    if (options.maxErrors < 0 || errors <= options.maxErrors) {
        tr.commit();
        mergeApplied();
    } else {
        tr.rollback();
        // After the rollback no row is in the database, so all of them must be sent again next
        // time.
        for (Stored& s : m_rows)
            s.applied = false;
    }
    return errors;
}

int MemTable::applyAllOrNothing(Connection& conn, const ApplyOptions& options, const ErrorCallback& onError)
{
    ApplyOptions o = options;
    // With no error tolerated, the first failure rolls everything back. A result of 0 means all
    // changes were committed.
    o.maxErrors = 0;
    return applyUpdates(conn, o, onError);
}

} // namespace volda::db
