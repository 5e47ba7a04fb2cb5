#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "DemoGenerator.h"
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
// then prints the table of every scale.
//
//   volda_bench --scales 1,10,30,100 --out bench-demo [--reuse] [--volda FILE]

namespace {

QTextStream out(stdout);

struct Streamed {
    std::int64_t rows = 0;
    double seconds = 0;
};

// Reads every column of every row, as a writer's query would.
Streamed stream(volda::db::Transaction& tr, const QString& sql)
{
    QElapsedTimer t;
    t.start();
    volda::db::Statement st(tr, sql);
    st.open();
    Streamed s;
    const int columns = int(st.columns().size());
    while (st.next()) {
        for (int c = 0; c < columns; ++c)
            (void)st.value(c);
        ++s.rows;
    }
    s.seconds = t.nsecsElapsed() / 1e9;
    return s;
}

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

struct Run {
    int exitCode = -1;
    double seconds = 0;
    long peakKb = 0;
    std::map<QString, double> perFile;   // seconds, both passes added
};

// Runs the program with its stdout read line by line: a file's time runs
// from the previous report (or the start) to its own.
Run runProgram(const QString& volda, const QStringList& args, const QString& logPath)
{
    Run r;
    int fds[2];
    if (pipe(fds) != 0)
        return r;
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        const int log = open(logPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0)
            dup2(log, STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<QByteArray> store{volda.toLocal8Bit()};
        for (const QString& a : args)
            store.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& a : store)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    QFile log(logPath + QStringLiteral(".out"));
    log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    double last = 0;
    char line[4096];
    while (in && fgets(line, sizeof line, in)) {
        log.write(line);
        const QString l = QString::fromUtf8(line);
        for (const char* f : kFiles) {
            if (l.startsWith(QLatin1String(f) + QStringLiteral(".txt"), Qt::CaseInsensitive)) {
                const double now = t.nsecsElapsed() / 1e9;
                r.perFile[QLatin1String(f)] += now - last;
                last = now;
            }
        }
    }
    if (in)
        fclose(in);
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    r.seconds = t.nsecsElapsed() / 1e9;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peakKb = u.ru_maxrss;   // kilobytes on Linux
    return r;
}

QString secs(double s)
{
    return QString::number(s, 'f', 2) + QStringLiteral(" s");
}

QString ratio(double run, double floor)
{
    return floor > 0 ? QString::number(run / floor, 'f', 1) + QStringLiteral("×") : QStringLiteral("-");
}

QString rows(std::int64_t n)
{
    QString s = QString::number(n);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, u',');
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption scalesOpt(QStringLiteral("scales"), QStringLiteral("Escalas do município, separadas por vírgula."),
                                       QStringLiteral("N,N"), QStringLiteral("10"));
    const QCommandLineOption scaleOpt(QStringLiteral("scale"), QStringLiteral("Uma escala (o mesmo que --scales N)."),
                                      QStringLiteral("N"));
    const QCommandLineOption outOpt(QStringLiteral("out"),
                                    QStringLiteral("Pasta dos municípios; cada escala em escala-N (recriada)."),
                                    QStringLiteral("DIR"), QStringLiteral("bench-demo"));
    const QCommandLineOption reuseOpt(QStringLiteral("reuse"), QStringLiteral("Usa os municípios já criados na pasta."));
    const QCommandLineOption appOpt(QStringLiteral("volda"), QStringLiteral("Executável do programa."),
                                    QStringLiteral("FILE"),
#ifdef VOLDA_APP_PATH
                                    QStringLiteral(VOLDA_APP_PATH)
#else
                                    QStringLiteral("build/app/volda")
#endif
    );
    parser.addOptions({scalesOpt, scaleOpt, outOpt, reuseOpt, appOpt});
    parser.process(app);

    QList<int> scales;
    for (const QString& s : (parser.isSet(scaleOpt) ? parser.value(scaleOpt) : parser.value(scalesOpt))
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

    QStringList table;
    for (const int scale : scales) {
        volda::demo::DemoOptions options;
        options.outDir = QDir(parser.value(outOpt)).absoluteFilePath(QStringLiteral("escala-%1").arg(scale));
        options.scale = scale;
        const QString dbPath = volda::demo::DemoGenerator::databasePath(options.outDir, options.year);
        Floor floor;
        try {
            if (!parser.isSet(reuseOpt) || !QFileInfo::exists(dbPath)) {
                QDir(options.outDir).removeRecursively();
                QElapsedTimer t;
                t.start();
                volda::demo::DemoGenerator gen(options, QStringLiteral(VOLDA_DB_DIR "/schema"));
                const auto r = gen.run();
                out << QStringLiteral("escala %1: município criado, %2 linhas em %3").arg(scale).arg(rows(r.rows), secs(t.nsecsElapsed() / 1e9))
                    << Qt::endl;
            }
            // The first pass brings the database into the page cache, which
            // the run then also enjoys; the second, warm one is the floor.
            streamFloor(dbPath, options.year);
            floor = streamFloor(dbPath, options.year);
        } catch (const volda::db::DbError& e) {
            out << "Erro no banco: " << e.message() << Qt::endl;
            return 1;
        } catch (const std::exception& e) {
            out << "Erro: " << e.what() << Qt::endl;
            return 1;
        }

        Run run;
        if (haveProgram)
            run = runProgram(volda,
                             {QStringLiteral("--siapc"), QStringLiteral("--mes"), QStringLiteral("12"),
                              QStringLiteral("--entidade"), QStringLiteral("1"), QStringLiteral("--pasta-kolv"),
                              options.outDir, QStringLiteral("--arquivos"),
                              QStringLiteral("EMPENHO,LIQUIDAC,PAGAMENT,BAL_VER,TCE_4111"), QStringLiteral("--mgs"),
                              QStringLiteral("EMPENHO")},
                             QDir(options.outDir).filePath(QStringLiteral("bench-run.log")));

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
    }

    out << QStringLiteral("\n| escala | linhas que o Firebird lê | Firebird sozinho | a execução | razão | pico de memória |\n"
                          "|---|---|---|---|---|---|\n")
        << table.join(u'\n') << Qt::endl;
    return 0;
}
