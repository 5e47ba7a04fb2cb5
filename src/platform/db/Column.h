#pragma once

#include <QString>

namespace volda::db {

// Column types as the database layer and the in-memory table know them.
enum class FieldType {
    Integer,    // SMALLINT, INTEGER, BIGINT with scale 0
    Decimal,    // NUMERIC/DECIMAL (scale > 0)
    Double,     // FLOAT, DOUBLE PRECISION
    Boolean,
    FixedText,  // CHAR(n): values kept blank-padded as stored
    Text,       // VARCHAR(n)
    Memo,       // BLOB SUB_TYPE TEXT
    Blob,       // binary BLOB
    Date,
    Time,
    Timestamp,
};

// Description of a result column or of an in-memory table column.
struct Column {
    QString name;            // alias as the query returns it, upper case unless quoted
    FieldType type = FieldType::Text;
    int size = 0;            // characters for text, 0 when it does not apply
    int scale = 0;           // decimal places for Decimal
    bool required = false;   // NOT NULL
    QString relation;        // source table, empty for expressions
    QString field;           // source column name, empty for expressions

    // In-memory table flags (ignored by Statement):
    bool key = false;        // part of the key for key-only updates
    bool calculated = false; // filled by the table's calculator, never stored
    bool readOnly = false;   // never written by applyUpdates

    // The column name to use in SQL against `relation`: field, else name.
    QString sqlName() const { return field.isEmpty() ? name : field; }
};

} // namespace volda::db
