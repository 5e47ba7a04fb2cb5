#pragma once

#include <initializer_list>
#include <memory>

#include <QFile>
#include <QString>

#include "siapc/frame/PadErrors.h"
#include "siapc/frame/PadFileReader.h"

namespace volda::siapc_previous {

using siapc::LayoutSpan;

// A line of last year's file that cannot be taken in. `detail()` names the
// file and the line ("Linha 7 do arquivo ...: ..."); as a run error the
// message starts with "Erro ao importar arquivo.", so a run reports it as
// an error of the run.
// A file the system could not open or read (`fileFault`) fails the run; a
// file read whole that is not what the set must hold is refused.
class ReadError : public exportrun::RunError {
public:
    explicit ReadError(const QString& detail, bool fileFault = false)
        : exportrun::RunError(QStringLiteral("Erro ao importar arquivo.\r") + detail, !fileFault), m_detail(detail)
    {
    }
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

// The reader of last year's PAD files: the frame's reader of a file through
// the layout that wrote it (siapc::PadFileReader), refusing with ReadError.
class PreviousYearFile : public siapc::PadFileReader {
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
                     std::initializer_list<const char*> blankable = {})
        : siapc::PadFileReader(std::move(file), path, layout, blankable, &raise)
    {
    }

private:
    [[noreturn]] static void raise(const QString& detail, bool fileFault) { throw ReadError(detail, fileFault); }
};

} // namespace volda::siapc_previous
