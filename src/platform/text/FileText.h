#pragma once

#include <QByteArray>
#include <QString>

// The one policy for text that goes into a fixed-width or separated court
// file (the PAD frame, the procurement files): one character stays one byte,
// so a record keeps its width and a file its line count, whatever the
// database holds.
namespace volda::text {

// Every control character becomes a blank: line breaks, tabs, NUL and the
// other C0 controls, DEL and the C1 controls (among them the five positions
// cp1252 leaves undefined: 0x81, 0x8D, 0x8F, 0x90, 0x9D). Every character
// without a cp1252 byte becomes "?". Text without such characters comes
// back unchanged.
QString cleanFileText(QStringView s);

// What a one-line text field takes from the keyboard, a paste or a drop:
// every control character (those cleanFileText turns into a blank) and
// every character without a cp1252 byte (a line separator, an emoji, a
// Greek letter) becomes one blank, so that the field stores the one line
// it shows and the database and the court files can hold all of it. A
// surrogate pair is one character: one blank. Other characters stay.
QString blankUnwritable(QStringView s);

// cleanFileText, then the cp1252 bytes.
QByteArray toFileBytes(QStringView s);
// The same bytes appended to `out` (a line straight into a write buffer).
void appendFileBytes(QByteArray& out, QStringView s);

} // namespace volda::text
