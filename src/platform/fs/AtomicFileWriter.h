#pragma once

#include <functional>
#include <stdexcept>

#include <QByteArray>
#include <QString>

namespace volda::fs {

// A file could not be written. `reason()` is a short Portuguese text of the
// cause the system reported ("disco cheio", "permissão negada"...); the
// message names the file and the reason.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(QString path, int errorNumber, QString reason);
    const QString& path() const { return m_path; }
    int errorNumber() const { return m_errno; }
    const QString& reason() const { return m_reason; }
    const QString& message() const { return m_message; }

private:
    QString m_path;
    int m_errno;
    QString m_reason;
    QString m_message;
};

// Portuguese text of an errno value ("disco cheio" for ENOSPC...).
QString fileErrorReason(int errorNumber);

// Writes a file under a temporary name in the final folder and renames it to
// its final name only when complete (data synced first), so a file with the
// final name is always whole: a write error, an exception, a kill or a
// concurrent writer of the same name never leave a partial final file.
// Destroyed without commit(), the temporary is removed; temporaries of the
// same name left by a killed process are removed by the next open() (at once
// when this machine wrote them, after an hour when another may have). Not
// copyable.
class AtomicFileWriter {
public:
    enum class Earlier {
        KeepUntilCommit,  // an existing final file is replaced by the rename
        RemoveAtOpen,     // an existing final file is deleted by open()
    };

    explicit AtomicFileWriter(QString finalPath, Earlier earlier = Earlier::KeepUntilCommit);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Each throws FileWriteError naming the final path.
    void open();
    void write(QByteArrayView bytes);
    void commit();
    // Closes and removes the temporary; never throws.
    void discard() noexcept;
    // Continues the file `other` has open for the same final path (written by
    // an earlier step): this writer's own temporary goes, and its commit()
    // names the other's. False, and nothing changes, when the final paths
    // differ or `other` is not open.
    bool takeOver(AtomicFileWriter& other);

    bool isOpen() const { return m_fd >= 0; }
    bool committed() const { return m_committed; }
    const QString& finalPath() const { return m_finalPath; }
    const QString& temporaryPath() const { return m_tempPath; }
    qint64 bytesWritten() const { return m_written; }

    // Tests only: called before every write with the final path and the bytes
    // written so far; a non-zero errno makes that write fail with it (a full
    // disk without filling one). Empty: no hook.
    using WriteHook = std::function<int(const QString& finalPath, qint64 written)>;
    static void setWriteHook(WriteHook hook);

    // Whole-file convenience: temporary, write, commit.
    static void writeWhole(const QString& finalPath, QByteArrayView bytes);

private:
    [[noreturn]] void fail(int errorNumber);

    QString m_finalPath;
    QString m_tempPath;
    Earlier m_earlier;
    int m_fd = -1;
    qint64 m_written = 0;
    qint64 m_writtenBack = 0;   // bytes whose write to the disk was started
    bool m_committed = false;
};

} // namespace volda::fs
