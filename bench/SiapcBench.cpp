#include <map>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "BenchCommon.h"
#include "DemoGenerator.h"
#include "FullRunBench.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

// volda_bench: for each scale given, builds (or reuses) the demo municipality
// and times
//  1. Firebird alone streaming the rows each file reads, with the database
//     already in the page cache (the floor any run can reach), per file and
//     in total, and
//  2. one headless SIAPC run of EMPENHO, LIQUIDAC, PAGAMENT, BAL_VER and
//     TCE_4111 for December of the executive entity (EMPENHO also in its MGS
//     pass), per file (from the moment each file is reported) and in total,
//     with the run's peak memory;
// then prints the table of every scale. With --completo, also the full
// December run (all files, both passes, last year's set read back) against
// its own floor, per file (see FullRunBench.h); its line then follows the
// scale's line in the closing table.
//
//   volda_bench --scales 1,10,30,100 --out bench-demo [--reuse] [--volda FILE] [--completo]

namespace {

using namespace volda::bench;

QTextStream out(stdout);

const char* const kFiles[] = {"EMPENHO", "LIQUIDAC", "PAGAMENT", "BAL_VER", "TCE_4111"};

// The tables each file reads; BAL_VER and TCE_4111 both read the journal,
// which the total counts once.
struct Floor {
    std::map<QString, Streamed> perFile;
    Streamed total;
};

Floor streamFloor(const QString& dbPath, int year)
{
    volda::db::ConnectionParams params;
    params.database = dbPath;
    // Same connection character set as the program's own connections (the
    // standard parameters leave the default): the engine converts the texts
    // for both alike.
    auto conn = volda::db::Connection::open(params);
    volda::db::Transaction tr(*conn, volda::db::Transaction::Mode::ReadOnly);
    const QString until = QStringLiteral("'31.12.%1'").arg(year);
    Floor f;
    const auto run = [&](const QString& sql) {
        const Streamed s = stream(tr, sql.arg(until));
        f.total.rows += s.rows;
        f.total.seconds += s.seconds;
        return s;
    };
    f.perFile[QStringLiteral("EMPENHO")] =
        run(QStringLiteral("SELECT A.*, B.* FROM DESPES A JOIN DESDIS B ON B.FICHA = A.FICHA WHERE A.DATAE <= %1"));
    f.perFile[QStringLiteral("LIQUIDAC")] =
        run(QStringLiteral("SELECT A.*, P.NEMPG, P.CONTRATO FROM VIEWLIQ A JOIN DESPES P ON P.PKEMP = A.PKEMP "
                           "WHERE A.DATAE <= %1"));
    f.perFile[QStringLiteral("PAGAMENT")] =
        run(QStringLiteral("SELECT A.*, B.PRODU, D.BALCO_TCE FROM RATEIO_PAGAMENTO A JOIN DESPES B ON B.PKEMP = A.PKEMP "
                           "JOIN DESCON D ON D.CONTA = A.CONTA WHERE A.DTLAN <= %1"));
    const Streamed journal = run(QStringLiteral("SELECT * FROM CONDIA_TCE WHERE DATAE <= %1"));
    f.perFile[QStringLiteral("BAL_VER")] = journal;
    f.perFile[QStringLiteral("TCE_4111")] = journal;
    tr.commit();
    conn->close();
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const MunicipioOptions municipio = municipioOptions(QStringLiteral("10"), QStringLiteral("bench-demo"));
    const QCommandLineOption scaleOpt(QStringLiteral("scale"), QStringLiteral("Uma escala (o mesmo que --scales N)."),
                                      QStringLiteral("N"));
    const QCommandLineOption appOpt(QStringLiteral("volda"), QStringLiteral("Executável do programa."),
                                    QStringLiteral("FILE"), QStringLiteral(VOLDA_APP_PATH));
    const QCommandLineOption fullOpt(QStringLiteral("completo"),
                                     QStringLiteral("Mede também a execução completa de dezembro (todos os arquivos)."));
    parser.addOptions({municipio.scales, scaleOpt, municipio.out, municipio.reuse, appOpt, fullOpt});
    parser.process(app);

    QList<int> scales;
    for (const QString& s : (parser.isSet(scaleOpt) ? parser.value(scaleOpt) : parser.value(municipio.scales))
                                .split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = s.trimmed().toInt(&ok);
        if (!ok || n < 1) {
            out << "Escala inválida: " << s << Qt::endl;
            return 2;
        }
        scales << n;
    }
    const QString volda = QFileInfo(parser.value(appOpt)).absoluteFilePath();
    const bool haveProgram = QFileInfo(volda).isExecutable();
    if (!haveProgram)
        out << "Programa não encontrado (" << volda << "); só a leitura do Firebird será medida." << Qt::endl;

    QStringList fileNames;
    for (const char* f : kFiles)
        fileNames << QLatin1String(f);
    QStringList table;
    for (const int scale : scales) {
        volda::demo::DemoOptions options;
        options.outDir = QDir(parser.value(municipio.out)).absoluteFilePath(QStringLiteral("escala-%1").arg(scale));
        options.scale = scale;
        const QString dbPath = volda::demo::DemoGenerator::databasePath(options.outDir, options.year);
        Floor floor;
        const bool ready = volda::bench::reportingErrors(out, [&] {
            if (!parser.isSet(municipio.reuse) || !QFileInfo::exists(dbPath)) {
                QDir(options.outDir).removeRecursively();
                QElapsedTimer t;
                t.start();
                volda::demo::DemoGenerator gen(options, QStringLiteral(VOLDA_DB_DIR "/schema"));
                const auto r = gen.run();
                out << QStringLiteral("escala %1: município criado, %2 linhas em %3").arg(scale).arg(rows(r.rows), secs(t.nsecsElapsed() / 1e9))
                    << Qt::endl;
            }
            // Every run of the scale writes into the scale's own folder.
            if (parser.isSet(fullOpt))
                pointFolders(options.outDir, options.year);
            // The first pass brings the database into the page cache, which
            // the run then also enjoys; the second, warm one is the floor.
            streamFloor(dbPath, options.year);
            floor = streamFloor(dbPath, options.year);
        });
        if (!ready)
            return 1;

        Run run;
        if (haveProgram)
            run = runProgram(volda,
                             {QStringLiteral("--siapc"), QStringLiteral("--mes"), QStringLiteral("12"),
                              QStringLiteral("--entidade"), QStringLiteral("1"), QStringLiteral("--pasta-kolv"),
                              options.outDir, QStringLiteral("--arquivos"),
                              QStringLiteral("EMPENHO,LIQUIDAC,PAGAMENT,BAL_VER,TCE_4111"), QStringLiteral("--mgs"),
                              QStringLiteral("EMPENHO")},
                             QDir(options.outDir).filePath(QStringLiteral("bench-run.log")), fileNames);

        out << QStringLiteral("\nescala %1 (execução: código %2)\n").arg(scale).arg(run.exitCode)
            << QStringLiteral("| arquivo | linhas que o Firebird lê | Firebird sozinho | a execução | razão |\n")
            << QStringLiteral("|---|---|---|---|---|\n");
        for (const char* f : kFiles) {
            const Streamed& s = floor.perFile[QLatin1String(f)];
            const double r = run.perFile[QLatin1String(f)];
            out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                       .arg(QLatin1String(f), rows(s.rows), secs(s.seconds), secs(r), ratio(r, s.seconds));
        }
        const QString total = QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 MB |")
                                  .arg(scale)
                                  .arg(rows(floor.total.rows), secs(floor.total.seconds), secs(run.seconds),
                                       ratio(run.seconds, floor.total.seconds))
                                  .arg(run.peakKb / 1024.0, 0, 'f', 0);
        out << QStringLiteral("| total | %1 | %2 | %3 | %4 |  pico de memória %5 MB\n")
                   .arg(rows(floor.total.rows), secs(floor.total.seconds), secs(run.seconds),
                        ratio(run.seconds, floor.total.seconds))
                   .arg(run.peakKb / 1024.0, 0, 'f', 0)
            << Qt::endl;
        table << total;

        if (haveProgram && parser.isSet(fullOpt)) {
            QString line;
            if (!volda::bench::reportingErrors(out, [&] { line = benchFullRun(options.outDir, options.year, scale, volda, out); }))
                return 1;
            if (!line.isEmpty())
                table << line;
        }
    }

    out << QStringLiteral("\n| escala | linhas que o Firebird lê | Firebird sozinho | a execução | razão | pico de memória |\n"
                          "|---|---|---|---|---|---|\n")
        << table.join(u'\n') << Qt::endl;
    return 0;
}
