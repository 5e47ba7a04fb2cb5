#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QDate>
#include <QFile>
#include <QString>

#include "platform/db/Decimal.h"
#include "siapc/frame/LayoutSpan.h"
#include "siapc/frame/PadLayout.h"

namespace volda::siapc {

// A PAD file that is not what its layout says, or that the system could not
// open or read (`fileFault()`). `detail()` names the file and, for a line
// refused, the line ("Linha 7 do arquivo ...: ...").
class PadReadError : public std::runtime_error {
public:
    PadReadError(const QString& detail, bool fileFault)
        : std::runtime_error(detail.toStdString()), m_detail(detail), m_fileFault(fileFault) {}
    const QString& detail() const { return m_detail; }
    bool fileFault() const { return m_fileFault; }

private:
    QString m_detail;
    bool m_fileFault;
};

// The one reader of PAD files, driven by the layout that wrote them: the
// detail lines have the shape of that layout and a field is looked up by its
// name in it, so no reader keeps positions of its own.
//
//   PadFileReader f(path, BAL_REC_layout());
//   const LayoutSpan code = f.field("CODRE");
//   while (f.next()) use(f.text(code), f.amount(f.field("ORCADA")));
//
// Lines are cp1252, one byte per character, ended by CR LF (LF or CR alone
// also end one). A file is taken only whole: the header first, the trailer
// "FINALIZADOR" followed by ten digits last, counting the detail lines
// between them. Every detail line must be exactly the layout's width, hold
// no control character, and every field must be of its layout kind: codes
// and zeros digits only, a sign "+" or "-", an amount digits (with an
// optional leading "-" only where the layout has no sign field), a date a
// real date (or eight zeros).
// Anything else, an empty file or a file without its trailer is refused
// naming the file and the line. Only the current line (and the one after
// it) is held: flat memory for any size.
//
// A refusal goes through `raise` (PadReadError when none is given), so that
// a reader of last year's set refuses with the import's own error.
class PadFileReader {
public:
    // Throws whatever it refuses with; never returns.
    using Raise = void (*)(const QString& detail, bool fileFault);

    // Opens `path`, only when it holds a regular file (fs::openRegularFile);
    // refuses naming what stands there otherwise. The code fields named in
    // `blankable` may also be wholly blank (older files left some resource
    // columns blank; textOrZeros reads them).
    PadFileReader(const QString& path, const PadLayout& layout, std::initializer_list<const char*> blankable = {},
                  Raise raise = nullptr);
    // Reads `file`, already open for reading; `path` names it in refusals.
    PadFileReader(std::unique_ptr<QFile> file, const QString& path, const PadLayout& layout,
                  std::initializer_list<const char*> blankable = {}, Raise raise = nullptr);

    const QString& path() const { return m_path; }
    const PadLayout& layout() const { return m_layout; }
    // True when the file holds no byte at all.
    bool isEmpty() const { return m_file->size() == 0; }

    // The first line. Refuses a file without any line.
    bool readHeader(QString& header);
    // The next detail line (the header is passed over when it was not read);
    // false after the last one, once the trailer has been read and found to
    // count them.
    bool next();
    const QString& line() const { return m_line; }
    // 1-based number of the current line in the file.
    qint64 lineNumber() const { return m_lineNumber; }

    // Where the named field stands (std::logic_error for a name the layout
    // does not have: a fault of the code).
    LayoutSpan field(const char* name) const { return spanOf(m_layout, name); }
    // The field's characters as read.
    QString text(LayoutSpan span) const { return span.of(m_line); }
    // The same characters without a copy (valid until the next line).
    QStringView view(LayoutSpan span) const { return QStringView(m_line).mid(span.offset, span.width); }
    QString text(const char* name) const { return text(field(name)); }
    // The field as read, or zeros when it is blank (resource columns left
    // blank by older files).
    QString textOrZeros(LayoutSpan span) const;
    // The field, which must be digits only.
    QString digits(LayoutSpan span) const;
    // The same check, the field without a copy (valid until the next line).
    QStringView digitsView(LayoutSpan span) const;
    // A whole number of digits only (a year).
    int integer(LayoutSpan span) const;
    // The field, which must be a real date as ddmmyyyy.
    QDate date(LayoutSpan span) const;
    // A 13-character amount (see parseAmount).
    Decimal amount(LayoutSpan span) const;
    Decimal amount(const char* name) const { return amount(field(name)); }

    // Refuses the current line, with `reason`.
    [[noreturn]] void fail(const QString& reason) const;

    // The amount of a field: all but its last 2 characters in units (blanks
    // around them allowed, a leading "-" or "+"), the last 2 digits the
    // cents. Nothing when that is not a number.
    static std::optional<Decimal> parseAmount(QStringView field);
    static std::optional<Decimal> parseAmount(QStringView units, QStringView cents);
    // "FINALIZADOR" followed by exactly ten digits.
    static bool isTrailer(QStringView line);

private:
    [[noreturn]] void refuse(const QString& detail, bool fileFault) const;
    void takeBlankable(std::initializer_list<const char*> blankable);
    bool readRaw(QString& line);
    // More of the file into m_chunk; false at its end.
    bool readMore();
    void check() const;
    void checkField(const PadField& field, LayoutSpan span) const;
    void checkTrailer();

    QString m_path;
    const PadLayout& m_layout;
    Raise m_raise;
    std::unique_ptr<QFile> m_file;
    QByteArray m_chunk;           // bytes read from the file, from m_at on not yet taken
    qsizetype m_at = 0;
    bool m_atEnd = false;         // m_chunk holds the file's last bytes
    qint64 m_rawLines = 0;        // lines taken from the file so far
    bool m_headerRead = false;
    bool m_done = false;
    bool m_hasPending = false;    // the line after the current one, read ahead
    QString m_pending;
    qint64 m_pendingNumber = 0;
    QString m_line;
    qint64 m_lineNumber = 0;
    // Whether the last line read, the pending one and the current one hold
    // a control character (check() looks for it only then).
    bool m_control = true;
    bool m_pendingControl = true;
    bool m_lineControl = true;
    qint64 m_details = 0;         // detail lines taken so far
    std::vector<bool> m_blankable;   // per layout field
    bool m_signed = false;           // the layout has a sign field: its amounts are unsigned
    // The fields a line is checked in, with where they stand: laid out once
    // for the file, not per line (a text field is not checked).
    struct Checked {
        const PadField* field;
        LayoutSpan span;
        bool blankable;
    };
    std::vector<Checked> m_checked;
};

} // namespace volda::siapc
