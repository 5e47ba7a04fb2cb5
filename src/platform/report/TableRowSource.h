#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "platform/report/RowSource.h"

namespace volda::report {

// Rows held in memory, for reports filled by code.
class TableRowSource : public RowSource {
public:
    using Row = QHash<QString, QString>;

    TableRowSource() = default;
    explicit TableRowSource(QList<Row> rows) : m_rows(std::move(rows)) {}

    void append(Row row) { m_rows.append(std::move(row)); }

    bool isEmpty() override { return m_rows.isEmpty(); }
    void rewind() override { m_current = -1; }
    bool next() override;
    QString text(const QString& field) const override;

private:
    QList<Row> m_rows;
    qsizetype m_current = -1;
};

} // namespace volda::report
