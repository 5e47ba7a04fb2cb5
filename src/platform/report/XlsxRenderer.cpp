#include "platform/report/XlsxRenderer.h"

#include <algorithm>
#include <cmath>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include "platform/fs/AtomicFileWriter.h"
#include "platform/report/ReportError.h"
#include "platform/report/ZipReadBack.h"

namespace volda::report {

namespace {

// Positions closer than this are the same row or column.
constexpr double kTolerance = 0.5;

[[noreturn]] void fail(const QString& path, const QString& reason, const QString& details = {})
{
    throw ReportError(fs::FileWriteError(path, 0, reason).message(), details);
}

// The system's temporary folder (Qt gives "" for a TMPDIR that does not exist).
QString scratchFolder()
{
    const QString folder = QDir::tempPath();
    return folder.isEmpty() ? QStringLiteral("/tmp") : folder;
}

// What went wrong in the library's scratch work, said of the temporary folder
// it happened in (the destination is not involved yet); what the library
// printed goes with it to the log.
[[noreturn]] void failScratch(const QString& path, int errorNumber, const QString& what, const QString& details = {})
{
    const QString cause = errorNumber != 0 ? fs::fileErrorReason(errorNumber) : what;
    fail(path, QStringLiteral("%1 (pasta temporária %2)").arg(cause, scratchFolder()), details);
}

// The scratch folders of this program: "volda-xlsx-<pid>-XXXXXX" in the
// temporary folder, the pid of the process that builds in it.
const QRegularExpression& scratchName()
{
    static const QRegularExpression re(QStringLiteral("^volda-xlsx-([0-9]+)-[A-Za-z0-9]{6}$"));
    return re;
}

// Removes the scratch folders a killed build left: this user's own, named
// as this program names them, whose process is gone.
void removeStaleScratchFolders()
{
    const QFileInfoList entries =
        QDir(scratchFolder()).entryInfoList({QStringLiteral("volda-xlsx-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch m = scratchName().match(entry.fileName());
        if (!m.hasMatch() || entry.isSymLink() || entry.ownerId() != ::getuid())
            continue;
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid() || pid > std::numeric_limits<pid_t>::max())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;  // its process still runs (or is not ours to ask)
        QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

// The library writes its zip to a file name of its own and its parts to
// scratch files of the folder it is given: one folder of this process in
// the temporary folder, removed whatever happens (and by the next build
// when the process was killed).
class ScratchFile {
public:
    explicit ScratchFile(const QString& path)
    {
        removeStaleScratchFolders();
        QByteArray folder =
            QFile::encodeName(scratchFolder() + QStringLiteral("/volda-xlsx-%1-XXXXXX").arg(qint64(::getpid())));
        if (!::mkdtemp(folder.data()))
            failScratch(path, errno, {});
        m_folder = folder;
        m_name = folder + "/planilha.xlsx";
    }
    ~ScratchFile() { QDir(QFile::decodeName(m_folder)).removeRecursively(); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const QByteArray& name() const { return m_name; }
    const QByteArray& folder() const { return m_folder; }

private:
    QByteArray m_folder;
    QByteArray m_name;
};

// While the library works, what it prints on the standard error (English
// "[ERROR]" lines) goes to a file of the scratch folder instead of the
// terminal; `text` gives it back for the log.
class LibraryOutput {
public:
    explicit LibraryOutput(const ScratchFile& scratch) : m_file(scratch.folder() + "/saida.txt")
    {
        std::fflush(stderr);
        const int fd = ::open(m_file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (m_saved >= 0 && ::dup2(fd, STDERR_FILENO) < 0) {
            ::close(m_saved);
            m_saved = -1;
        }
        ::close(fd);
    }
    ~LibraryOutput() { restore(); }
    LibraryOutput(const LibraryOutput&) = delete;
    LibraryOutput& operator=(const LibraryOutput&) = delete;

    // The standard error back; what the library printed meanwhile.
    QString text()
    {
        restore();
        QFile f(QFile::decodeName(m_file));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(f.readAll()).trimmed();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QByteArray m_file;
    int m_saved = -1;
};

// The finished scratch file, whole.
QByteArray readScratch(const ScratchFile& scratch, const QString& path)
{
    QFile f(QFile::decodeName(scratch.name()));
    if (!f.open(QIODevice::ReadOnly))
        failScratch(path, errno, QStringLiteral("a planilha montada não pôde ser lida"));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        failScratch(path, EIO, {});
    return bytes;
}

// Index of the column starting at `left`; -1 when there is none.
int columnOf(const QList<double>& lefts, double left)
{
    for (qsizetype i = 0; i < lefts.size(); ++i) {
        if (std::abs(lefts.at(i) - left) < kTolerance)
            return static_cast<int>(i);
    }
    return -1;
}

// An amount as the page prints it ("-1.934.204,32", "22,37%"): its value
// and the cell format that shows it the same way. Texts without decimals
// (codes, years, page numbers) are not amounts.
struct CellNumber {
    double value = 0.0;
    QByteArray format;
};

std::optional<CellNumber> pageAmount(const QString& text)
{
    static const QRegularExpression amount(
        QStringLiteral("^(-?)(\\d{1,3}(?:\\.\\d{3})+|\\d+),(\\d+)( ?%)?$"));
    const auto m = amount.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // A percentage is stored as its fraction: read "7,83%" as 7.83e-2, the
    // double nearest to 0.0783.
    const bool percent = m.capturedLength(4) > 0;
    const QString digits = m.captured(1) + QString(m.captured(2)).remove(u'.') + u'.' + m.captured(3)
        + (percent ? QStringLiteral("e-2") : QString());
    bool ok = false;
    const double value = digits.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const QByteArray decimals(m.captured(3).size(), '0');
    return CellNumber{value, "#,##0." + decimals + (percent ? "%" : "")};
}

// The library prints numbers with the C library's printf, which follows the
// process locale: under pt_BR a number cell would read "1934,2", which no
// spreadsheet reads. This thread writes with C numbers while it lives.
class CNumbers {
public:
    CNumbers() : m_c(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr)))
    {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~CNumbers()
    {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t m_c;
    locale_t m_previous = nullptr;
};

// The workbook of `document`, built in a scratch file, read back and
// copied into `out`. The library writes each part to a scratch file of its
// own and does not check those writes: a part cut short by a full temporary
// folder still goes into a zip that closes without error. So every call is
// checked, and the finished zip is read back part by part before a byte of
// it reaches `out`.
void renderXlsxInto(const PageDocument& document, const QList<double>& lefts, bool texts,
                    fs::AtomicFileWriter& out, const QString& path, const XlsxOptions& options)
{
    const ScratchFile scratch(path);
    const CNumbers cNumbers;
    LibraryOutput library(scratch);
    lxw_workbook_options workbookOptions{};
    workbookOptions.tmpdir = const_cast<char*>(scratch.folder().constData());
    lxw_workbook* workbook = workbook_new_opt(scratch.name().constData(), &workbookOptions);
    if (!workbook)
        fail(path, QStringLiteral("memória insuficiente"), library.text());
    // A refusal while filling it still closes (and frees) the workbook.
    struct Closer {
        lxw_workbook*& w;
        ~Closer()
        {
            if (w)
                workbook_close(w);
        }
    } closer{workbook};
    const auto check = [&](lxw_error e) {
        if (e == LXW_NO_ERROR)
            return;
        if (e == LXW_ERROR_MEMORY_MALLOC_FAILED)
            fail(path, QStringLiteral("memória insuficiente"), library.text());
        if (e == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
            fail(path, QStringLiteral("o relatório passa de %1 linhas, o máximo de uma planilha").arg(LXW_ROW_MAX));
        fail(path, QStringLiteral("falha ao montar a planilha"),
             QString::fromUtf8(lxw_strerror(e)) + u'\n' + library.text());
    };
    const auto created = [&](auto* object) {
        if (!object)
            check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return object;
    };

    const QByteArray author = options.author.toUtf8();
    const QByteArray application = options.application.toUtf8();
    lxw_doc_properties properties{};
    properties.author = const_cast<char*>(author.constData());
    check(workbook_set_properties(workbook, &properties));
    if (!application.isEmpty())
        check(workbook_set_custom_property_string(workbook, "Application", application.constData()));

    lxw_worksheet* sheet = created(workbook_add_worksheet(workbook, nullptr));
    // One cell format per number format, owned by the workbook.
    QHash<QByteArray, lxw_format*> formats;
    const auto formatFor = [&](const QByteArray& numberFormat) {
        lxw_format*& f = formats[numberFormat];
        if (!f) {
            f = created(workbook_add_format(workbook));
            format_set_num_format(f, numberFormat.constData());
        }
        return f;
    };
    lxw_row_t row = 0;
    if (texts) {
        for (const Page& page : document.pages) {
            QList<const PageItem*> items;
            for (const PageItem& item : page.items) {
                if (item.kind == ItemKind::Text)
                    items.append(&item);
            }
            std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) {
                if (std::abs(a->rect.top() - b->rect.top()) >= kTolerance)
                    return a->rect.top() < b->rect.top();
                return a->rect.left() < b->rect.left();
            });
            double rowTop = 0.0;
            bool first = true;
            for (const PageItem* item : items) {
                if (!first && std::abs(item->rect.top() - rowTop) >= kTolerance)
                    ++row;
                if (first || std::abs(item->rect.top() - rowTop) >= kTolerance)
                    rowTop = item->rect.top();
                first = false;
                const auto col = static_cast<lxw_col_t>(columnOf(lefts, item->rect.left()));
                // Amounts go in as numbers, so the spreadsheet can sum them.
                if (const auto number = pageAmount(item->text)) {
                    check(worksheet_write_number(sheet, row, col, number->value, formatFor(number->format)));
                } else {
                    const QByteArray text = item->text.toUtf8();
                    check(worksheet_write_string(sheet, row, col, text.constData(), nullptr));
                }
            }
            if (!first)
                ++row;
        }
    }

    errno = 0;
    const lxw_error closed = workbook_close(workbook);
    workbook = nullptr;
    const int closeErrno = errno;
    const QString printed = library.text();
    if (closed == LXW_ERROR_MEMORY_MALLOC_FAILED)
        fail(path, QStringLiteral("memória insuficiente"), printed);
    if (closed != LXW_NO_ERROR)
        failScratch(path, closeErrno, QStringLiteral("falha ao montar a planilha"), printed);
    const QByteArray bytes = readScratch(scratch, path);
    if (const QString fault = spreadsheetFault(bytes); !fault.isEmpty()) {
        // The library's unchecked writes fail only for want of room.
        failScratch(path, ENOSPC, {},
                    QStringLiteral("a planilha montada não se relê inteira: ") + fault
                        + (printed.isEmpty() ? QString() : u'\n' + printed));
    }
    out.write(bytes);
}

} // namespace

void renderXlsx(const PageDocument& document, const QString& path, const XlsxOptions& options)
{
    const bool texts = options.components.contains(ExportComponent::Text);

    QList<double> lefts;
    if (texts) {
        for (const Page& page : document.pages) {
            for (const PageItem& item : page.items) {
                if (item.kind == ItemKind::Text && columnOf(lefts, item.rect.left()) < 0)
                    lefts.append(item.rect.left());
            }
        }
        std::sort(lefts.begin(), lefts.end());
    }

    // The spreadsheet reaches its name as the PDFs do: under a hidden
    // temporary beside it, synced and renamed only when whole, so a full
    // disk leaves an earlier spreadsheet of that name as it was.
    fs::AtomicFileWriter out(path);
    try {
        out.open();
        renderXlsxInto(document, lefts, texts, out, path, options);
        out.commit();
    } catch (const fs::FileWriteError& e) {
        throw ReportError(e.message());
    }
}

} // namespace volda::report
