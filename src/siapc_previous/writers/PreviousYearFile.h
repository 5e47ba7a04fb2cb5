#pragma once

#include <optional>

#include <QFile>
#include <QString>

#include "platform/db/Decimal.h"
#include "siapc_previous/writers/LayoutSpan.h"

namespace volda::siapc {
class RunContext;
}

namespace volda::siapc_previous {

// One file of last December's PAD set, read line by line (cp1252, one byte
// per character; CR LF, LF or CR end a line). Only the current line is held,
// so a file of any size reads in flat memory.
//
// Every failure is a siapc::RunError whose message starts with
// "Erro ao importar arquivo." and names the file and line, so the run
// reports it as an error of the run.
class PreviousYearFile {
public:
    // Path of `fileName` in last year's folder, the name compared without
    // regard to case; empty when there is no such file (or no folder).
    static QString locate(const siapc::RunContext& ctx, const QString& fileName);
    // The path a message names for `fileName`: the folder as typed + name.
    static QString expectedPath(const siapc::RunContext& ctx, const QString& fileName);

    // Opens `path` for reading; throws RunError when it cannot be opened.
    explicit PreviousYearFile(const QString& path);

    const QString& path() const { return m_path; }
    // True when the file holds no byte at all.
    bool isEmpty() const { return m_file.size() == 0; }
    // The next line without its line end; false at the end of the file.
    bool readLine(QString& line);
    // The next detail line: the first line of the file (its header), lines
    // holding "FINALIZADOR" and empty lines are passed over. False at the end.
    bool readDetail(QString& line);
    // 1-based number of the line last read.
    qint64 lineNumber() const { return m_lineNumber; }

    // Throws the RunError for the line last read, with `reason`.
    [[noreturn]] void fail(const QString& reason) const;

    // The characters of `span` in `line`, exactly as they stand; a line that
    // ends inside the span fails (a short line would shift every later field
    // of the record written from it).
    QString exact(const QString& line, LayoutSpan span) const;
    // As exact(), but a span that is blank or beyond the end gives `width`
    // zeros (resource columns that older files do not have).
    QString exactOrZeros(const QString& line, LayoutSpan span) const;
    // The amount of a 13-character field: first 11 characters in units, last
    // 2 in cents, a leading "-" negative. Fails when it is not a number.
    Decimal amount13(const QString& line, LayoutSpan span) const;

    // Amount from its units and cents texts; nothing when they do not form
    // a number (blanks around the units are allowed).
    static std::optional<Decimal> parseAmount(QStringView units, QStringView cents);

private:
    QString m_path;
    QFile m_file;
    qint64 m_lineNumber = 0;
};

} // namespace volda::siapc_previous
