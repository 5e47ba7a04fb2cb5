#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include <QDate>
#include <QFile>
#include <QString>

#include "platform/db/Decimal.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/frame/PadLayout.h"
#include "siapc_previous/writers/LayoutSpan.h"

namespace volda::siapc_previous {

// A line of last year's file that cannot be taken in. `detail()` names the
// file and the line ("Linha 7 do arquivo ...: ..."); as a run error the
// message starts with "Erro ao importar arquivo.", so a run reports it as
// an error of the run.
// A file the system could not open or read (`fileFault`) fails the run; a
// file read whole that is not what the set must hold is refused.
class ReadError : public exportrun::RunError {
public:
    explicit ReadError(const QString& detail, bool fileFault = false);
    bool fileFault() const { return !refusal(); }
    const QString& detail() const { return m_detail; }

private:
    QString m_detail;
};

// What stands at the name of one of last year's files: the one look every
// reader of them takes before it reads (fs::openRegularFile). A regular
// file, or a link to one, comes open for reading; a symbolic link to nothing
// is no file, so it is missing; a folder, a FIFO, a device, a socket or a
// link to one is said for what it is and never opened, so a FIFO never holds
// the reader waiting for a writer.
struct PreviousYearEntry {
    enum class Kind { File, Missing, NotAFile, Unreadable };
    Kind kind = Kind::Missing;
    std::unique_ptr<QFile> file;   // open for reading when kind is File
    QString what;                  // NotAFile: what holds the name; Unreadable: why
};
PreviousYearEntry lookAtPreviousYearFile(const QString& path);

// The one reader of last year's PAD files. The detail lines have the shape
// of the layout that wrote them; a field is looked up by its name in that
// layout, so no reader keeps positions of its own.
//
//   PreviousYearFile f(path, siapc::BAL_REC_layout());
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
// Anything else, an empty file or a file without its trailer throws
// ReadError naming the file and the line. Only the current line (and the
// one after it) is held: flat memory for any size.
class PreviousYearFile {
public:
    // Opens `path` (lookAtPreviousYearFile); throws ReadError naming it when
    // it holds no file that can be opened. The code fields named in
    // `blankable` may also be wholly blank (older files left some resource
    // columns blank; textOrZeros reads them).
    PreviousYearFile(const QString& path, const siapc::PadLayout& layout,
                     std::initializer_list<const char*> blankable = {});
    // Reads `file`, open for reading (PreviousYearEntry::file); `path` names
    // it in the messages.
    PreviousYearFile(std::unique_ptr<QFile> file, const QString& path, const siapc::PadLayout& layout,
                     std::initializer_list<const char*> blankable = {});

    const QString& path() const { return m_path; }
    const siapc::PadLayout& layout() const { return m_layout; }
    // True when the file holds no byte at all.
    bool isEmpty() const { return m_file->size() == 0; }

    // The first line. Throws ReadError for a file without any line.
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

    // Throws the ReadError for the current line, with `reason`.
    [[noreturn]] void fail(const QString& reason) const;

    // The amount of a field: all but its last 2 characters in units (blanks
    // around them allowed, a leading "-" or "+"), the last 2 digits the
    // cents. Nothing when that is not a number.
    static std::optional<Decimal> parseAmount(QStringView field);
    static std::optional<Decimal> parseAmount(QStringView units, QStringView cents);
    // "FINALIZADOR" followed by exactly ten digits.
    static bool isTrailer(QStringView line);

private:
    bool readRaw(QString& line);
    // More of the file into m_chunk; false at its end.
    bool readMore();
    void check() const;
    void checkField(const siapc::PadField& field, LayoutSpan span) const;
    void checkTrailer();

    QString m_path;
    const siapc::PadLayout& m_layout;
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
};

} // namespace volda::siapc_previous
