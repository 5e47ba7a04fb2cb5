#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace volda::report {

struct ZipEntry {
    QString name;
    QByteArray data;
};

// A zip archive read back: its central directory, then every entry through
// its local header, inflated (stored or deflated) and held against the size
// and CRC-32 the directory gives it. `fault` is empty when every entry read
// back whole; otherwise it names the first one that did not, and `entries`
// holds those read before it.
struct ZipReadBack {
    QList<ZipEntry> entries;
    QString fault;
};

ZipReadBack readZip(QByteArrayView archive);

// readZip, and every XML part (".xml", ".rels") well-formed to its last tag:
// a part the spreadsheet library cut short when its scratch file could not
// be written has a right CRC of the wrong bytes, and only its XML tells.
// Empty when the spreadsheet is whole; otherwise what is wrong, for the log.
QString spreadsheetFault(QByteArrayView archive);

} // namespace volda::report
