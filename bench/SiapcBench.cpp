#include <sys/resource.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include "DemoGenerator.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

// volda_bench: builds the demo municipality at a scale, then times
//  1. Firebird alone streaming the commitment, liquidation and payment rows
//     the writers read (the floor any run can reach), and
//  2. a headless SIAPC run for December of the executive entity,
// printing rows per second and peak memory of each.

namespace {

QTextStream out(stdout);

long peakKb(int who)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_maxrss;   // kilobytes on Linux
}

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

std::int64_t countLines(const QString& folder, const QStringList& names)
{
    std::int64_t lines = 0;
    for (const QString& n : names) {
        QFile f(QDir(folder).filePath(n));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        while (!f.atEnd()) {
            f.readLine();
            ++lines;
        }
    }
    return lines;
}

void report(const char* what, std::int64_t rows, double seconds, long kb)
{
    out << QStringLiteral("%1: %2 linhas em %3 s = %4 linhas/s, pico de memória %5 MB")
               .arg(QString::fromUtf8(what))
               .arg(rows)
               .arg(seconds, 0, 'f', 2)
               .arg(seconds > 0 ? qint64(rows / seconds) : 0)
               .arg(kb / 1024.0, 0, 'f', 1)
        << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption scaleOpt(QStringLiteral("scale"), QStringLiteral("Escala do município."),
                                      QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("Pasta do município (recriada)."),
                                    QStringLiteral("DIR"), QStringLiteral("bench-demo"));
    const QCommandLineOption reuseOpt(QStringLiteral("reuse"), QStringLiteral("Usa o município já criado na pasta."));
    const QCommandLineOption appOpt(QStringLiteral("volda"), QStringLiteral("Executável do programa."),
                                    QStringLiteral("FILE"),
#ifdef VOLDA_APP_PATH
                                    QStringLiteral(VOLDA_APP_PATH)
#else
                                    QStringLiteral("build/app/volda")
#endif
    );
    parser.addOptions({scaleOpt, outOpt, reuseOpt, appOpt});
    parser.process(app);

    volda::demo::DemoOptions options;
    options.outDir = parser.value(outOpt);
    options.scale = parser.value(scaleOpt).toInt();
    const QString dbPath = volda::demo::DemoGenerator::databasePath(options.outDir, options.year);

    try {
        if (!parser.isSet(reuseOpt) || !QFileInfo::exists(dbPath)) {
            QDir(options.outDir).removeRecursively();
            QElapsedTimer t;
            t.start();
            volda::demo::DemoGenerator gen(options, QStringLiteral(VOLDA_DB_DIR "/schema"));
            const auto r = gen.run();
            report("criação do município", r.rows, t.nsecsElapsed() / 1e9, peakKb(RUSAGE_SELF));
        }

        volda::db::ConnectionParams params;
        params.database = dbPath;
        auto conn = volda::db::Connection::open(params);
        volda::db::Transaction tr(*conn, volda::db::Transaction::Mode::ReadOnly);
        const QString until = QStringLiteral("'31.12.%1'").arg(options.year);
        Streamed total;
        for (const QString& sql :
             {QStringLiteral("SELECT A.*, B.* FROM DESPES A JOIN DESDIS B ON B.FICHA = A.FICHA WHERE A.DATAE <= %1"),
              QStringLiteral("SELECT A.*, P.NEMPG, P.CONTRATO FROM VIEWLIQ A JOIN DESPES P ON P.PKEMP = A.PKEMP "
                             "WHERE A.DATAE <= %1"),
              QStringLiteral("SELECT A.*, B.PRODU, D.BALCO_TCE FROM RATEIO_PAGAMENTO A JOIN DESPES B ON B.PKEMP = A.PKEMP "
                             "JOIN DESCON D ON D.CONTA = A.CONTA WHERE A.DTLAN <= %1"),
              QStringLiteral("SELECT * FROM CONDIA_TCE WHERE DATAE <= %1")}) {
            const Streamed s = stream(tr, sql.arg(until));
            total.rows += s.rows;
            total.seconds += s.seconds;
        }
        tr.commit();
        conn->close();
        report("Firebird lendo empenhos, liquidações, pagamentos e diário", total.rows, total.seconds,
               peakKb(RUSAGE_SELF));
    } catch (const volda::db::DbError& e) {
        out << "Erro no banco: " << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception& e) {
        out << "Erro: " << e.what() << Qt::endl;
        return 1;
    }

    const QString volda = parser.value(appOpt);
    if (!QFileInfo(volda).isExecutable()) {
        out << "Programa não encontrado (" << volda << "); só a leitura do Firebird foi medida." << Qt::endl;
        return 0;
    }
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    run.start(volda, {QStringLiteral("--siapc"), QStringLiteral("--mes"), QStringLiteral("12"),
                      QStringLiteral("--entidade"), QStringLiteral("1"), QStringLiteral("--pasta-kolv"),
                      options.outDir, QStringLiteral("--arquivos"),
                      QStringLiteral("EMPENHO,LIQUIDAC,PAGAMENT,BAL_VER,TCE_4111"), QStringLiteral("--mgs"),
                      QStringLiteral("EMPENHO")});
    run.waitForFinished(-1);
    const double seconds = t.nsecsElapsed() / 1e9;
    const QString folder = QDir(options.outDir).filePath(QStringLiteral("PAD/%1_MES_12/UG_1").arg(options.year));
    const std::int64_t lines = countLines(
        folder, {"EMPENHO.txt", "LIQUIDAC.txt", "PAGAMENT.txt", "BAL_VER.txt", "TCE_4111.txt"});
    out << "Execução do programa: código " << run.exitCode() << Qt::endl;
    report("geração EMPENHO, LIQUIDAC, PAGAMENT, BAL_VER e TCE_4111", lines, seconds, peakKb(RUSAGE_CHILDREN));
    return 0;
}
