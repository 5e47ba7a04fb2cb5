#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/db/Column.h"
#include "platform/db/Value.h"

namespace volda::db {

class Transaction;
class StatementPrivate;

// One prepared SQL statement on a transaction. Parameters are written as
// `?` or `:NAME` (names case-insensitive, a name may appear more than once
// and then binds every occurrence); values are always bound, never pasted
// into the SQL. Names are not looked for inside strings, quoted identifiers,
// comments or EXECUTE BLOCK statements.
//
//   Statement st(tr, "SELECT A, B FROM T WHERE C = :C");
//   st.bind("C", 10);
//   st.open();
//   while (st.next()) use(st.text("A"), st.decimal("B"));
//
// Rows stream forward only; nothing is buffered beyond the current row
// (a few blocks of rows with openReadAhead).
// Column names are case-insensitive, indexes start at 0. Every failure
// throws DbError carrying the statement text. Re-executable: bind new
// values (unbound parameters stay as last bound; never-bound ones are NULL)
// and execute()/open() again. A Statement must not outlive its Transaction;
// commit/rollback of the transaction closes an open result.
class Statement {
public:
    Statement(Transaction& tr, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const;

    int parameterCount() const;
    // Distinct parameter names in order of first appearance (empty for `?`).
    QStringList parameterNames() const;
    // Binding an unknown name or an index out of range throws DbError.
    // The value is converted by the server to the parameter's type
    // (overflow and truncation come back as DbError).
    Statement& bind(int index, const Value& value);
    Statement& bind(const QString& name, const Value& value);
    Statement& bindNull(int index) { return bind(index, Value()); }
    Statement& bindNull(const QString& name) { return bind(name, Value()); }
    void clearBindings();   // every parameter back to NULL

    // Runs a statement; returns the rows inserted, updated or deleted
    // (0 for others). A SELECT or EXECUTE PROCEDURE with outputs leaves its
    // (single) output row readable through the accessors.
    std::int64_t execute();
    // Opens the cursor of a SELECT; read with next().
    void open();
    // The same, with the rows fetched ahead on a thread of their own while
    // the caller works on those already read: for a long read whose rows
    // cost the caller about what they cost the engine. Other statements of
    // the connection may run meanwhile (the client takes the calls in turn).
    // A failed fetch is thrown by the next() that reaches it.
    void openReadAhead();
    // Moves to the next row; false (and the cursor closed) at the end.
    bool next();
    bool isOpen() const;
    void close();   // closes an open cursor; harmless otherwise

    // Result columns (available right after construction).
    const std::vector<Column>& columns() const;
    int columnIndex(const QString& name) const;   // -1 when missing

    // Current row. Unknown names/indexes and reading with no current row
    // throw DbError. NULL reads as the type's empty value (see Value).
    bool isNull(int column) const;
    bool isNull(const QString& column) const;
    Value value(int column) const;
    Value value(const QString& column) const;
    std::vector<Value> values() const;   // the whole row
    // text, int64, decimal and date read their own column type straight from
    // the row, other types as value(column).toX().
    QString text(int column) const;
    QString text(const QString& column) const { return text(requireColumn(column)); }
    std::int64_t int64(int column) const;
    std::int64_t int64(const QString& column) const { return int64(requireColumn(column)); }
    // NUMERIC/DECIMAL exact; other types as Value::toDecimal(), and a value
    // that does not convert (NaN, a DOUBLE too large, text that is no
    // number) throws DbError naming the column, never reads as 0.
    volda::Decimal decimal(int column) const;
    volda::Decimal decimal(const QString& column) const { return decimal(requireColumn(column)); }
    // The same at exactly `scale` places, rounding half away from zero (a
    // DOUBLE amount read to the cent: decimal(column, 2)).
    volda::Decimal decimal(int column, int scale) const;
    volda::Decimal decimal(const QString& column, int scale) const
    {
        return decimal(requireColumn(column), scale);
    }
    double dbl(int column) const { return value(column).toDouble(); }
    double dbl(const QString& column) const { return value(column).toDouble(); }
    QDate date(int column) const;
    QDate date(const QString& column) const { return date(requireColumn(column)); }
    QTime time(int column) const { return value(column).toTime(); }
    QTime time(const QString& column) const { return value(column).toTime(); }
    QDateTime timestamp(int column) const { return value(column).toDateTime(); }
    QDateTime timestamp(const QString& column) const { return value(column).toDateTime(); }
    QByteArray blob(int column) const { return value(column).toBytes(); }
    QByteArray blob(const QString& column) const { return value(column).toBytes(); }
    // The bytes of a CHAR or VARCHAR column as fetched (in the connection
    // charset, or as stored for a column cast to CHARACTER SET NONE; CHAR
    // with its blanks), valid until the next row; empty for NULL. Other
    // types throw DbError.
    QByteArrayView textBytes(int column) const;

    Transaction& transaction() const;

private:
    friend class Transaction;
    void dropCursor();        // transaction ended: release without closing
    void forgetTransaction(); // transaction object destroyed first
    int requireColumn(const QString& name) const;
    void requireRow(int column) const;
    [[noreturn]] void throwNotDecimal(int column, const Value& v) const;

    std::unique_ptr<StatementPrivate> d;
};

} // namespace volda::db
