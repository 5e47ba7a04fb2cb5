#pragma once

#include <QByteArray>
#include <QString>

namespace volda::db {

class MemTable;

// Client-dataset XML ("DATAPACKET Version 2.0"): METADATA/FIELDS with one
// FIELD per stored column (attrname, fieldtype, WIDTH, DECIMALS, SUBTYPE,
// required) and ROWDATA with one ROW per row, values as attributes, NULL as
// a missing attribute. Rows are written as they stand in the table
// (pending changes included, deleted rows left out) and load back as
// unchanged rows. The file is pure ASCII: characters above 127 are written
// as character references, so its bytes do not depend on any encoding.
class DataPacket {
public:
    static QByteArray toXml(const MemTable& table);
    // Replaces the table's columns and rows (calculated columns defined on
    // the table are kept). Throws std::runtime_error on malformed XML.
    static void fromXml(const QByteArray& xml, MemTable& table);

    // Throw std::runtime_error (Portuguese text naming the file) when the
    // file cannot be written or read.
    static void save(const MemTable& table, const QString& fileName);
    static void load(const QString& fileName, MemTable& table);
};

} // namespace volda::db
