/*
 * Times five LicitaCon file writers one at a time, at each scale given on the command line. For
 * each scale, main rebuilds or reuses the demo database, opens it, empties the output folder and
 * has TEM_ERRO check the request; the preparation it returns goes into the context that the
 * writers share. Writers are then looked up by file name and run in the order of kFiles. Progress
 * calls reach a view that ignores them, while dialogs and tables share one stdout stream. A bad
 * scale exits with 2, refused checks or an exception with 1.
 */
#include <sys/resource.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "BenchCommon.h"
#include "DemoGenerator.h"
#include "licitacon/frame/WriterRegistry.h"
#include "licitacon/run/LicitaconView.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/run/TdmLicitacon.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "export/cli/ConsoleMessageDialogs.h"

// volda_licitacon_bench: for each scale given, builds (or reuses) the demo
// municipality and times the LicitaCon lot, item and proposal files of a
// run for 31/12 of the exercise and the whole municipality (group 1), each
// writer on its own, as the run calls it (query, grouping, the file
// written and renamed). Nothing is marked as sent, so the database can be
// reused.
//
//   volda_licitacon_bench --scales 1,10,100 --out bench-lic [--reuse]

namespace {

QTextStream out(stdout);

// The files timed, in run order; a file whose writer is not built yet
// writes its header alone.
const char* const kFiles[] = {"LOTE.txt", "ITEM.txt", "PROPOSTA.txt", "LOTE_PROP.txt", "ITEM_PROP.txt"};

// Lets the writers run without a window: calls to it cost next to nothing and so do not weigh on
// the times. Each added status row gets index 0, which is enough because the methods that take a
// row index ignore it. cancelRequested stays false, so the view never asks a run to stop.
class SilentView : public volda::licitacon::LicitaconView {
public:
    void clearStatusRows() override {}
    int addStatusRow(const QString&) override { return 0; }
    void setStatusRowState(int, volda::exportrun::FileStatus) override {}
    void setStatusRowColumns(int, const volda::exportrun::StatusRowColumns&) override {}
    void setFileProgress(qint64, qint64) override {}
    void setOverallProgress(int, int) override {}
    void setStatusLabel(const QString&) override {}
    void setOutputFolderText(const QString&) override {}
    void clearErrorMemo() override {}
    void appendErrorMemo(const QString&) override {}
    void showPage(volda::exportrun::RunPage) override {}
    void setRunning(bool) override {}
    void processEvents() override {}
    bool cancelRequested() const override { return false; }
    void resetCancel() override {}
};

// Counts line ends, not pieces of text: "a\nb" gives 1, since the last piece has no newline. A
// file that can't be opened gives 0, the same as an empty one. Reading line by line keeps a large
// file out of memory, which matters because the process's peak memory is reported afterwards.
qint64 lineCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    qint64 n = 0;
    while (!f.atEnd())
        if (f.readLine().endsWith('\n'))
            ++n;
    return n;
}

QString secs(double s)
{
    return QString::number(s, 'f', 2) + QStringLiteral(" s");
}

// The peak is a high-water mark for the whole process and never goes down. With scales 1,10,100
// the figure for 10 also covers scale 1 and any database generated so far, so running scales in
// ascending order keeps the figures most telling. Linux gives ru_maxrss in kilobytes, hence the
// division by 1024.
long peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace volda;
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const bench::MunicipioOptions municipio = bench::municipioOptions(QStringLiteral("1,10,100"), QStringLiteral("bench-lic"));
    parser.addOptions({municipio.scales, municipio.out, municipio.reuse});
    parser.process(app);

    QList<int> scales;
    // Empty pieces are skipped and spaces trimmed, so "1, 10,,100" gives 1, 10 and 100. All scales
    // are parsed before any work starts, so a bad one such as 0 or "x" stops the program before a
    // folder is deleted.
    for (const QString& s : parser.value(municipio.scales).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = s.trimmed().toInt(&ok);
        if (!ok || n < 1) {
            out << "Escala inválida: " << s << Qt::endl;
            return 2;
        }
        scales << n;
    }

    QStringList table;
    for (const int scale : scales) {
        demo::DemoOptions options;
        options.outDir = QDir(parser.value(municipio.out)).absoluteFilePath(QStringLiteral("escala-%1").arg(scale));
        options.scale = scale;
        const QString dbPath = demo::DemoGenerator::databasePath(options.outDir, options.year);
        try {
            // Reuse needs both the option and an existing database; otherwise the scale's whole
            // folder is deleted, earlier output included, and generated again. Generation has its
            // own timer and stays out of the total.
            if (!parser.isSet(municipio.reuse) || !QFileInfo::exists(dbPath)) {
                QDir(options.outDir).removeRecursively();
                QElapsedTimer t;
                t.start();
                demo::DemoGenerator gen(options, QStringLiteral(VOLDA_DB_DIR "/schema"));
                const auto r = gen.run();
                out << QStringLiteral("escala %1: município criado, %2 linhas em %3")
                           .arg(scale)
                           .arg(r.rows)
                           .arg(secs(t.nsecsElapsed() / 1e9))
                    << Qt::endl;
            }
            db::ConnectionParams params;
            params.database = dbPath;
            params.charset = QStringLiteral("WIN1252");   // as the program connects
            auto conn = db::Connection::open(params);

            const QString folder = QDir(options.outDir).absoluteFilePath(QStringLiteral("LICITACON"));
            // Emptying the folder first means that the lines counted below come from this run's
            // files, not from leftovers of an earlier one.
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            SilentView view;
            exportrun::ConsoleMessageDialogs dialogs(out);
            licitacon::RunContext ctx(*conn, dialogs, view);
            licitacon::RunRequest req;
            req.endDateText = QStringLiteral("31/12/%1").arg(options.year);
            req.byGroup = true;
            req.groupCode = QStringLiteral("1");
            req.folder = folder;
            req.errorLogFolder = folder;
            req.settings = licitacon::TdmLicitacon::loadGeneralSettings(*conn);
            const auto prep = licitacon::TdmLicitacon::TEM_ERRO(ctx, req);
            if (!prep) {
                out << "As verificações recusaram a execução." << Qt::endl;
                return 1;
            }
            // The writers receive only the context, so the preparation has to be stored there
            // before the first of them runs.
            ctx.prep = *prep;

            out << QStringLiteral("\nescala %1\n| arquivo | linhas | tempo |\n|---|---|---|\n").arg(scale);
            double total = 0;
            for (const char* name : kFiles) {
                // The outer loop fixes the order of the run, whatever the order of the writer
                // table. A name without an entry in that table simply yields no row.
                for (const auto& entry : licitacon::writerTable()) {
                    if (entry.fileName != QLatin1String(name))
                        continue;
                    QElapsedTimer t;
                    t.start();
                    licitacon::makeWriter(entry)->run(ctx);
                    // The time is taken before lineCount reads the file back, so the counting is
                    // not part of it.
                    const double s = t.nsecsElapsed() / 1e9;
                    total += s;
                    out << QStringLiteral("| %1 | %2 | %3 |\n")
                               .arg(entry.fileName)
                               .arg(lineCount(QDir(folder).filePath(entry.fileName)))
                               .arg(secs(s));
                }
            }
            out << QStringLiteral("| total | | %1 |  pico de memória %2 MB\n").arg(secs(total)).arg(peakMb())
                << Qt::endl;
            table << QStringLiteral("| %1 | %2 | %3 MB |").arg(scale).arg(secs(total)).arg(peakMb());
        } catch (const db::DbError& e) {
            out << "Erro no banco: " << e.message() << Qt::endl;
            return 1;
        } catch (const std::exception& e) {
            out << "Erro: " << e.what() << Qt::endl;
            return 1;
        }
    }
    out << QStringLiteral("\n| escala | lotes, itens e propostas | pico de memória (processo) |\n|---|---|---|\n")
        << table.join(u'\n') << Qt::endl;
    return 0;
}
