#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace volda::siapc {

// Lines one pass of a run keeps for a later pass, in a temporary file, so
// memory stays flat however many there are. The file has no name in its
// folder (the system drops it with its last descriptor), so a run leaves
// nothing behind however it ends, a kill included.
//
// A spool is a shortcut, never a source of its own: when its file cannot be
// created or written, or a line would not come back exactly, it drops what
// it holds and reports itself incomplete, and the later pass reads the
// database as it would without one.
class LineSpool {
public:
    // The file is made by open(), in `folder`.
    explicit LineSpool(QString folder);
    ~LineSpool();
    LineSpool(const LineSpool&) = delete;
    LineSpool& operator=(const LineSpool&) = delete;

    // Starts (or starts again) an empty spool; false when its file cannot be
    // created.
    bool open();
    void append(QStringView line);
    // A line kept as the bytes given; read back by forEachBytes.
    void appendBytes(QByteArrayView line);
    // All lines are in: the spool is complete unless something failed.
    void close();
    bool isComplete() const { return m_complete; }

    // Hands every line back, in the order written. Throws PadFileError when
    // the file cannot be read whole.
    void forEach(const std::function<void(const QString&)>& take) const;
    // The same for lines appended as bytes (valid during the call).
    void forEachBytes(const std::function<void(QByteArrayView)>& take) const;

private:
    void drop();
    bool flush();

    QString m_folder;
    int m_fd = -1;
    qint64 m_size = 0;   // bytes written to the file
    QByteArray m_buffer;
    bool m_complete = false;
};

} // namespace volda::siapc
