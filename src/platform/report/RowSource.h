#pragma once

#include <QString>

namespace volda::report {

// The data a report's detail band runs over (the report's data pipeline).
// Rows are read forward; rewind() starts over, so a query-backed source
// may stream instead of holding its rows.
class RowSource {
public:
    virtual ~RowSource() = default;
    // True when the source holds no row at all.
    virtual bool isEmpty() = 0;
    virtual void rewind() = 0;
    // Moves to the next row; false past the last one.
    virtual bool next() = 0;
    // Text of a field of the current row; empty for a null.
    virtual QString text(const QString& field) const = 0;
};

} // namespace volda::report
