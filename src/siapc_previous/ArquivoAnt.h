#pragma once

#include <memory>

#include <QFile>
#include <QString>

#include "platform/db/Decimal.h"

namespace volda::siapc {
class PadLayout;
}

namespace volda::siapc_previous {

// One file of last year's PAD set read back line by line: Windows ANSI
// bytes, lines ended by CR LF (a lone LF also ends one), a last line without
// line end included. Positions are 1-based characters of the line.
class ArquivoAnt {
public:
    explicit ArquivoAnt(const QString& path);

    // False when the file cannot be opened for reading.
    bool open();
    // The next line without its line end; false at the end of the file.
    bool readLine(QString& line);

    // Characters from `from` (1-based), `width` of them; shorter (or empty)
    // when the line ends before.
    static QString col(const QString& line, int from, int width);
    // A 13-character amount as the PAD writers write it: the first 11
    // characters in units, the last 2 in cents, a leading "-" negative.
    // Throws std::runtime_error (message in Portuguese) when it is no number.
    static Decimal amount(const QString& field);
    // An amount given as its integer part and its two decimals.
    static Decimal amount(const QString& units, const QString& cents);
    // A whole number (blanks around allowed); throws std::runtime_error.
    static int integer(const QString& field);

    // 1-based position of the named field of a current-period layout (the
    // `occurrence`-th field of that name); throws std::logic_error when the
    // layout has none, which only a changed layout can cause.
    static int position(const siapc::PadLayout& layout, const char* field, int occurrence = 1);

private:
    QFile m_file;
};

} // namespace volda::siapc_previous
