#pragma once

#include <memory>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace volda::fs {

// A file read whole when its name holds a regular file (itself or through a
// symbolic link). Anything else at the name is never read: a folder, a
// FIFO (which would read as empty, or hold the reader waiting for a writer),
// a device (which may never end) or a socket.
struct RegularFileRead {
    enum class Outcome {
        Read,          // `bytes` holds the file
        Missing,       // nothing has the name
        DanglingLink,  // a symbolic link to nothing has it; `what` says so
        NotAFile,      // `what` says what has it
        Failed,        // `what` is the system's reason (fileErrorReason)
    };
    Outcome outcome = Outcome::Missing;
    QByteArray bytes;
    // What the name holds as a Portuguese noun phrase ("uma pasta", "um
    // vínculo simbólico para um canal (FIFO)"), or why it could not be read.
    QString what;
};

RegularFileRead readRegularFile(const QString& path);

// The same look, the file left open for reading in pieces: `file` is open
// when the outcome is Read (what is opened is looked at again, so a FIFO put
// in its place since the look is refused too), null otherwise. Never waits:
// nothing but a regular file is opened, and that without blocking.
struct RegularFileOpen {
    RegularFileRead::Outcome outcome = RegularFileRead::Outcome::Missing;
    std::unique_ptr<QFile> file;
    QString what;
};

RegularFileOpen openRegularFile(const QString& path);

} // namespace volda::fs
