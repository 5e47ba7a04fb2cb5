/*
 * Writes a file by filling a temporary in the same folder and renaming it over the final name. The
 * order is open(), any number of write() calls, then commit(); a call to write() or commit()
 * without an open file fails with EBADF. m_fd and m_tempPath together say what is still to be
 * cleaned up: discard() releases both, and fail() calls it before throwing. open() also sweeps
 * temporaries of the same name whose process has ended.
 */
#include "platform/fs/AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/fs/NativeName.h"

namespace volda::fs {

namespace {

// One hook for the whole process, created on first use. No lock guards it, so it must not be
// replaced while another thread is writing.
AtomicFileWriter::WriteHook& hook()
{
    static AtomicFileWriter::WriteHook h;
    return h;
}

// The system calls here take their paths through this one conversion, so open, rename and unlink
// name the same file.
QByteArray native(const QString& path)
{
    return nativeName(path);
}

// This machine's name as a temporary carries it: letters, digits and '-'.
const QString& estaMaquina()
{
    // Worked out once. The buffer is zeroed and its last byte kept back, so the text is
    // terminated. Dropping other characters keeps the name within what the sweep's pattern
    // accepts: "srv_01.local" becomes "srv01local". If gethostname() fails the name is empty, and
    // temporaries are then judged by the one-hour rule.
    static const QString nome = [] {
        char buf[256] = {};
        QString n;
        if (::gethostname(buf, sizeof buf - 1) == 0)
            for (const char c : std::string_view(buf))
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')
                    n += QLatin1Char(c);
        return n;
    }();
    return nome;
}

// Temporaries of this name left by a process that no longer runs (killed
// mid-file) are removed. A process id is only known on the machine that
// wrote it: a temporary named with this machine goes as soon as its process
// is gone; one of another machine, or without a machine's name, must also be
// an hour old, as a writer there may still be growing it in a shared folder.
void removeStaleTemporaries(const QFileInfo& info)
{
    const QRegularExpression pattern(QStringLiteral("^\\.%1\\.(\\d+)-\\d+(?:@([A-Za-z0-9-]*))?\\.tmp$")
                                         .arg(QRegularExpression::escape(info.fileName())));
    const QString folder = info.absolutePath();
    const QString prefix = u'.' + info.fileName() + u'.';
    for (const QString& entry : namesOnDisk(folder)) {
        if (!entry.startsWith(prefix))
            continue;
        const auto m = pattern.match(entry);
        if (!m.hasMatch())
            continue;
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        // Temporaries of this process may belong to another writer still at work. Ids of 0 or less
        // would make kill() address process groups.
        if (pid == ::getpid() || pid <= 0)
            continue;
        const QByteArray temp = native(folder + u'/' + entry);
        struct stat st {};
        // lstat() does not follow a symbolic link, so a link with a matching name is left alone.
        if (::lstat(temp.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const bool daqui = m.hasCaptured(2) && !estaMaquina().isEmpty() && m.captured(2) == estaMaquina();
        if (!daqui && ::time(nullptr) - st.st_mtim.tv_sec < 3600)
            continue;
        // Signal 0 sends nothing and only tests whether the process exists. Only ESRCH means it is
        // gone; EPERM means it runs under another user. The test is made on this machine, so
        // another machine's temporary stays while its number is in use here.
        if (::kill(pid, 0) != 0 && errno == ESRCH)
            ::unlink(temp.constData());
    }
}

} // namespace

// The texts start in lower case and have no final dot because FileWriteError puts them inside its
// sentence. On Linux EWOULDBLOCK equals EAGAIN and ENOTSUP equals EOPNOTSUPP, so adding those
// names would be a duplicate case.
QString fileErrorReason(int e)
{
    // Every cause a run can meet on its files and folders, local or on a
    // network share; the system's own texts are English.
    switch (e) {
    case ENOSPC: return QStringLiteral("disco cheio");
    case EDQUOT: return QStringLiteral("cota de disco do usuário esgotada");
    case EACCES:
    case EPERM: return QStringLiteral("permissão negada");
    case EROFS: return QStringLiteral("disco somente para leitura");
    case ENOENT: return QStringLiteral("pasta não encontrada");
    case ENOTDIR: return QStringLiteral("caminho inválido");
    case EISDIR: return QStringLiteral("existe uma pasta com esse nome");
    case EEXIST: return QStringLiteral("já existe um arquivo ou pasta com esse nome");
    case ENOTEMPTY: return QStringLiteral("a pasta não está vazia");
    case EXDEV: return QStringLiteral("origem e destino estão em discos diferentes");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("arquivo em uso");
    case EIO: return QStringLiteral("erro de leitura ou gravação no disco");
    case ENAMETOOLONG: return QStringLiteral("nome de arquivo longo demais");
    case EMFILE:
    case ENFILE: return QStringLiteral("arquivos abertos demais");
    case EMLINK: return QStringLiteral("limite de vínculos do arquivo ou da pasta atingido");
    case EINVAL: return QStringLiteral("operação inválida para esse arquivo ou pasta");
    case ELOOP: return QStringLiteral("vínculos simbólicos em ciclo no caminho");
    case EFBIG:
    case EOVERFLOW: return QStringLiteral("arquivo grande demais");
    case ENOSYS:
    case EOPNOTSUPP: return QStringLiteral("operação não suportada pelo sistema de arquivos");
    case ENOLCK: return QStringLiteral("o sistema de arquivos não permite travar o arquivo");
    case ENOMEM: return QStringLiteral("memória insuficiente");
    case EBADF: return QStringLiteral("arquivo não está aberto");
    case EINTR: return QStringLiteral("operação interrompida");
    case EAGAIN: return QStringLiteral("recurso temporariamente indisponível; tente de novo");
    case ENXIO:
    case ENODEV: return QStringLiteral("dispositivo não disponível");
    case ESTALE:
    case ENOTCONN:
    case ECONNRESET:
    case ECONNABORTED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH: return QStringLiteral("a pasta de rede não está acessível");
    case ETIMEDOUT: return QStringLiteral("a pasta de rede não respondeu a tempo");
    default: return QStringLiteral("erro %1 do sistema").arg(e);
    }
}

// The base class is built before the members the message needs, so it starts empty and its part is
// assigned once the message is ready; what() then gives the message in UTF-8.
FileWriteError::FileWriteError(QString path, int errorNumber, QString reason)
    : std::runtime_error(std::string()),
      m_path(std::move(path)),
      m_errno(errorNumber),
      m_reason(std::move(reason))
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path is left as
    // it is.
    m_message = QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(m_path, m_reason);
    static_cast<std::runtime_error&>(*this) = std::runtime_error(m_message.toStdString());
}

AtomicFileWriter::AtomicFileWriter(QString finalPath, Earlier earlier)
    : m_finalPath(std::move(finalPath)), m_earlier(earlier)
{
}

// After a commit() there is neither descriptor nor temporary name left, so this does nothing.
AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

void AtomicFileWriter::setWriteHook(WriteHook h)
{
    hook() = std::move(h);
}

// The error number comes in by value, so the close and unlink in discard() cannot disturb it by
// changing errno.
void AtomicFileWriter::fail(int errorNumber)
{
    discard();
    throw FileWriteError(m_finalPath, errorNumber, fileErrorReason(errorNumber));
}

// Starts from zero even when the writer is already open: the uncommitted temporary is dropped
// first.
void AtomicFileWriter::open()
{
    discard();
    m_committed = false;
    m_written = 0;
    m_writtenBack = 0;
    // A missing final file is no error, as there is nothing to remove. From here until commit() no
    // file has the final name, unless another writer creates it.
    if (m_earlier == Earlier::RemoveAtOpen && ::unlink(native(m_finalPath).constData()) != 0
        && errno != ENOENT)
        fail(errno);
    // Hidden, and unique per process and writer, so two runs writing the same
    // name never share a temporary.
    static std::atomic<unsigned> counter{0};
    const QFileInfo info(m_finalPath);
    removeStaleTemporaries(info);
    // Placed in the final file's folder, because rename() cannot cross file systems.
    m_tempPath = info.dir().filePath(QStringLiteral(".%1.%2-%3@%4.tmp")
                                         .arg(info.fileName())
                                         .arg(::getpid())
                                         .arg(++counter)
                                         .arg(estaMaquina()));
    // O_EXCL refuses a name that already exists instead of writing into that file; O_CLOEXEC keeps
    // the descriptor out of programs started meanwhile.
    m_fd = ::open(native(m_tempPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        const int e = errno;
        // The name is cleared before fail(), whose discard() would otherwise unlink a file this
        // writer did not create.
        m_tempPath.clear();
        fail(e);
    }
}

// A failure discards the whole temporary, so a caller cannot retry one write; it must open()
// again.
void AtomicFileWriter::write(QByteArrayView bytes)
{
    if (m_fd < 0)
        fail(EBADF);
    if (hook())
        if (const int e = hook()(m_finalPath, m_written))
            fail(e);
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    // One call may take only part of the bytes, so the loop goes on from where it stopped. EINTR
    // means a signal came before anything was written, and the same piece is tried again.
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= n;
        m_written += n;
    }
    // A large file starts going to the disk while it is written, so that
    // commit()'s sync finds little left to write. Only a start: commit()
    // still syncs, and reports what fails.
    constexpr qint64 kWriteBackEvery = 16 * 1024 * 1024;
    // With writes of 10 MiB, nothing happens at 10; at 20 the range from 0 to 20 is started and
    // the mark moves to 20.
    if (m_written - m_writtenBack >= kWriteBackEvery) {
        ::sync_file_range(m_fd, m_writtenBack, m_written - m_writtenBack, SYNC_FILE_RANGE_WRITE);
        m_writtenBack = m_written;
    }
}

void AtomicFileWriter::commit()
{
    if (m_fd < 0)
        fail(EBADF);
    // Must come before the rename; otherwise a power cut could leave the final name on a file
    // whose data had not reached the disk.
    if (::fsync(m_fd) != 0)
        fail(errno);
    const int fd = m_fd;
    // Cleared before close(), as a descriptor must not be closed twice even when close() fails:
    // its number may by then belong to another file.
    m_fd = -1;
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(native(m_tempPath).constData());
        m_tempPath.clear();
        fail(e);
    }
    if (::rename(native(m_tempPath).constData(), native(m_finalPath).constData()) != 0) {
        // Saved first, since unlink() may change errno.
        const int e = errno;
        ::unlink(native(m_tempPath).constData());
        m_tempPath.clear();
        fail(e);
    }
    m_tempPath.clear();
    m_committed = true;
}

// Resets what it releases, so it may be called repeatedly. A failing close() is ignored, as the
// file is being thrown away.
void AtomicFileWriter::discard() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        ::unlink(native(m_tempPath).constData());
        m_tempPath.clear();
    }
}

bool AtomicFileWriter::takeOver(AtomicFileWriter& other)
{
    if (&other == this || other.m_fd < 0 || other.m_finalPath != m_finalPath)
        return false;
    // Only after the checks, so a refused call leaves this writer's own temporary as it was.
    discard();
    // Emptying `other` hands over ownership: its destructor then finds nothing to close or unlink.
    // Both byte counts move together, so the next write-back starts at the right offset.
    m_fd = std::exchange(other.m_fd, -1);
    m_tempPath = std::exchange(other.m_tempPath, QString());
    m_written = std::exchange(other.m_written, 0);
    m_writtenBack = std::exchange(other.m_writtenBack, 0);
    m_committed = false;
    return true;
}

// An existing file stays in place until the rename. If a step throws, the writer's destructor runs
// and no temporary remains.
void AtomicFileWriter::writeWhole(const QString& finalPath, QByteArrayView bytes)
{
    AtomicFileWriter w(finalPath);
    w.open();
    w.write(bytes);
    w.commit();
}

} // namespace volda::fs
