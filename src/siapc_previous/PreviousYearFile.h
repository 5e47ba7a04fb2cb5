#pragma once

#include <initializer_list>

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

// The reader of last year's PAD files: the frame's reader of a file through
// the layout that wrote it (siapc::PadFileReader), refusing with ReadError.
class PreviousYearFile : public siapc::PadFileReader {
public:
    // Opens `path`; throws ReadError when it cannot be opened. The code
    // fields named in `blankable` may also be wholly blank (older files left
    // some resource columns blank; textOrZeros reads them).
    PreviousYearFile(const QString& path, const siapc::PadLayout& layout,
                     std::initializer_list<const char*> blankable = {})
        : siapc::PadFileReader(path, layout, blankable, &raise)
    {
    }

private:
    [[noreturn]] static void raise(const QString& detail, bool fileFault) { throw ReadError(detail, fileFault); }
};

} // namespace volda::siapc_previous
