#pragma once

#include <QByteArray>
#include <QString>

// The one policy for text that goes into a fixed-width or separated court
// file (the PAD frame, the procurement files): once composed, one character
// stays one byte, so a record keeps its width and a file its line count,
// whatever the database holds.
namespace volda::text {

// The text in Unicode composed form (NFC): a letter followed by a combining
// accent, as text copied from some PDFs holds it ("E" + U+0301), becomes the
// accented letter ("É"), which cp1252 has. Text already composed, all of
// cp1252's among it, comes back unchanged (and uncopied).
QString composed(const QString& s);
QString composed(QStringView s);

// The text composed, then every control character becomes a blank: line
// breaks, tabs, NUL and the other C0 controls, DEL and the C1 controls
// (among them the five positions cp1252 leaves undefined: 0x81, 0x8D, 0x8F,
// 0x90, 0x9D). Every character without a cp1252 byte becomes "?". Composed
// text without such characters comes back unchanged.
QString cleanFileText(QStringView s);

// What a one-line text field takes from the keyboard, a paste or a drop:
// the text composed, then every control character (those cleanFileText
// turns into a blank) and every character without a cp1252 byte (a line
// separator, an emoji, a Greek letter, an accent left without a letter to
// carry it) becomes one blank, so that the field stores the one line it
// shows and the database and the court files can hold all of it. A
// surrogate pair is one character: one blank. Other characters stay.
QString blankUnwritable(QStringView s);

// The same for a multi-line memo, which keeps its lines: a line feed and a
// carriage return stay, and a line or paragraph separator (U+2028, U+2029:
// a line break to whoever wrote it) becomes a line feed, as a memo's text
// reads it.
QString blankUnwritableLines(QStringView s);

// The text composed, cleaned (cleanFileText), then the cp1252 bytes.
QByteArray toFileBytes(QStringView s);
// The bytes of `s` as it stands, one UTF-16 unit one byte, appended to `out`
// (a line straight into a write buffer): for text already composed and cut
// to its width, which composing now would shorten.
void appendFileBytes(QByteArray& out, QStringView s);

} // namespace volda::text
