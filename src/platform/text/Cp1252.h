#pragma once

#include <QByteArray>
#include <QString>

// The court's files and the suite's INI files are Windows-1252 text. This is
// the only place that turns text into those bytes: one UTF-16 unit becomes
// exactly one byte, and a character with no cp1252 byte becomes '?', so a
// width counted in characters is a width in bytes.
namespace volda::text {

char toCp1252(QChar c);
QByteArray toCp1252(QStringView s);

QChar fromCp1252(char byte);
QString fromCp1252(QByteArrayView bytes);
// Widens `bytes` into `out`, which has room for bytes.size() characters;
// true when one of them is a control character (below a blank, or DEL).
bool widenCp1252(QByteArrayView bytes, char16_t* out);

} // namespace volda::text
