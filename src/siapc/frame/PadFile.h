#pragma once

#include <QByteArray>
#include <QString>

#include "platform/fs/AtomicFileWriter.h"

#include "siapc/frame/PadLayout.h"
#include "siapc/run/RunFrameNames.h"

namespace volda::siapc {

class RunContext;
class PadFileBody;

// The open PAD file of one writer: header written on open, detail lines
// through a buffer, trailer on finish. Lines are cp1252, one byte per
// character (control characters and characters without a cp1252 byte are
// replaced, text::toFileBytes), CR LF after every line but the trailer.
// The file is written under the run's own name for it (RunFileSet) and
// completed there by finish(); the run publishes its files together when it
// completes, so an earlier file of the same name stays until then.
// Destroyed without finish() (an error, a cancel inside the writer) the
// temporary is removed.
class PadFile {
public:
    enum class Header { Standard, WithRemittance };

    // Opens the run's file for `path` and writes the header line. Throws
    // PadFileError when the file cannot be created.
    PadFile(RunContext& ctx, const QString& path, Header header = Header::Standard);
    ~PadFile();
    PadFile(const PadFile&) = delete;
    PadFile& operator=(const PadFile&) = delete;

    // The query returned rows: sets ARQUIVOEXPORTAR and the file progress
    // maximum (0 when not known). Without this call the file is reported as
    // "nothing found". writeRecord calls it when the writer did not.
    void beginRows(qint64 expectedRows = 0);
    bool hasRows() const { return m_hasRows; }

    // One detail line from a layout; counts it and advances the progress.
    void writeRecord(const PadLayout& layout, std::initializer_list<PadValue> values);
    void writeRecord(const PadLayout& layout, std::span<const PadValue> values);
    // A detail line already formatted (exact width is the writer's business).
    void writeLine(const QString& line);
    // The same line already in the file's bytes (as encodeLine gives them).
    void writeEncodedLine(QByteArrayView bytes);
    // The file's bytes of a formatted line, appended to `out`.
    static void encodeLine(QByteArray& out, const QString& line);
    // A row read but not written (failed a validation): progress only.
    void skipRow();
    // Every detail line at once, from a complete body an earlier step wrote
    // for this file: the file continues that body's temporary in place of
    // its own (nothing is copied). Only before any detail line; false, and
    // nothing changes, when the body is not complete or is not this file's.
    bool takeBody(PadFileBody& body);

    // An amount of the next detail line does not fit its field: the record
    // goes to the run's error log (file and folder, line, record, field and
    // value) and to the run's cut amounts, so the run publishes nothing; the
    // file's row shows "Dados incorretos". writeRecord calls it itself; a
    // writer that formats its own lines calls it before writeLine.
    void reportOverflow(const PadOverflow& overflow);

    // A record failed a validation: the file's row shows "Dados incorretos".
    void markIncorrect() { m_incorrect = true; }
    // The file is complete without detail lines (no query of its own): its
    // row shows it as written, and it does not count as data exported.
    void markComplete() { m_complete = true; }

    int detailLines() const { return m_count; }
    // Lines of the finished file: header, detail lines and trailer (no text
    // of a line can hold a line end, the byte encoding blanks it).
    int lineCount() const { return m_count + 2; }
    const QString& path() const { return m_path; }
    // Where the finished file waits for the run's publish.
    const QString& stagedPath() const { return m_file.finalPath(); }

    // Writes the trailer, closes the file and gives it its final name.
    // Throws PadFileError on a write failure (the temporary is removed). The status the frame reports follows from the calls above.
    void finish();
    FileStatus finalStatus() const;

    // The header line of the run (118 or 130 characters).
    static QString headerLine(const RunContext& ctx, Header header);
    // "FINALIZADOR" + count zero-filled to 10.
    static QString trailerLine(int detailLines);

private:
    void put(const QString& line, bool lineEnd);
    void flush();
    void advance();

    RunContext& m_ctx;
    QString m_path;
    fs::AtomicFileWriter m_file;
    QByteArray m_buffer;
    int m_count = 0;
    qint64 m_rowsSeen = 0;
    qint64 m_expected = 0;
    qint64 m_lastProgress = 0;
    bool m_hasRows = false;
    bool m_incorrect = false;
    bool m_complete = false;
    bool m_finished = false;
};

// The detail lines of a run's PAD file made before its writer runs, by an
// earlier read that produces them, written straight into a temporary of the
// file's staged name: header first, each line with its CR LF, as PadFile
// writes them. The writer then takes the body over (PadFile::takeBody) and
// adds only the trailer, so the lines are written once and never copied.
//
// A body is a shortcut, never a source of its own: when its file cannot be
// created or written it drops what it holds and reports itself incomplete,
// and the writer makes its lines itself. Destroyed without being taken, or
// dropped, its temporary is removed; one a killed run left is removed with
// the run's other temporaries.
class PadFileBody {
public:
    // For the file of `path` in this run, with the header PadFile writes.
    PadFileBody(RunContext& ctx, const QString& path, PadFile::Header header);
    ~PadFileBody();
    PadFileBody(const PadFileBody&) = delete;
    PadFileBody& operator=(const PadFileBody&) = delete;

    // Creates the temporary and writes the header; false when it cannot.
    bool open();
    // One detail line formatted from a layout straight into the body; false,
    // and the line not taken, when a value does not fit its field.
    bool appendRecord(const PadLayout& layout, std::span<const PadValue> values);
    // All lines are in: the body is complete unless a write failed.
    void close();
    // Gives up the lines (the temporary is removed).
    void drop() noexcept;
    bool isComplete() const { return m_complete; }
    int detailLines() const { return m_count; }

private:
    friend class PadFile;
    bool flush();

    fs::AtomicFileWriter m_file;
    QByteArray m_header;   // the header line with its line end
    QByteArray m_buffer;
    int m_count = 0;
    bool m_complete = false;
};

} // namespace volda::siapc
