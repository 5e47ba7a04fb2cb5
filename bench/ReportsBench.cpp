/*
 * Compares the time, CPU and memory of the personnel reports with the cost of just streaming their
 * queries. For each scale and month, main measures the floor in this process, starts itself again
 * with --so-piso for the floor in a process of its own, then runs the report program, after the
 * --antes program if one is given. Database connections are opened and closed inside each floor
 * measurement, because the programs started next need the same databases. Rows are printed as they
 * are ready and repeated in a closing table.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTextStream>

#include "BenchCommon.h"
#include "DemoGenerator.h"
#include "export/cli/ConsoleMessageDialogs.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/personnel/LiquidacoesAgrupadas.h"
#include "reports/personnel/TDM_RGF_ANEXO1.h"

// volda_reports_bench: the personnel annex (`--relatorio pessoal`) and its
// module report (`pessoal-modulo`) of the demo municipality, for each scale
// and month given, against their floor: the annex's own grouped queries
// (this year's and, before December, last year's) streamed by Firebird
// alone, warm, in this process; and the same queries streamed by a process
// of their own (`--so-piso`: start, attach, stream, exit), as the program's
// run is one. Each report runs as the headless program does, one run per
// program; `--antes` runs another build of the program beside it.
//
//   volda_reports_bench --scales 10,30 --meses 06,12 --out DIR [--reuse]
//                       [--volda PROGRAMA] [--antes PROGRAMA] [--escopo consolidado]

namespace {

using namespace volda;

QTextStream out(stdout);

// The sums over the queries of one floor pass. segundos adds up the time from creating each
// statement to its last row, while cpu spans the whole reading phase, including transactions and
// the grouping of queries, so the two don't cover exactly the same work. consultas counts the
// queries after grouping, not the annex rows they serve.
struct Piso {
    double segundos = 0;
    double cpu = 0;
    std::int64_t linhas = 0;
    int consultas = 0;
};

// Pads to two digits, so 6 becomes "06" and 12 stays "12"; the same form goes into the annex
// options, the --mes argument and the file names.
QString mes2(int m)
{
    return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

// Any text other than "executivo" or "legislativo" gives "C", which is how the default
// "consolidado" is mapped.
QString tipoDoEscopo(const QString& escopo)
{
    if (escopo == QStringLiteral("executivo"))
        return QStringLiteral("E");
    if (escopo == QStringLiteral("legislativo"))
        return QStringLiteral("L");
    return QStringLiteral("C");
}

// Streams the grouped queries of the annex's rows for the month: the run's
// preparation, then this year's rows and, where the window reaches back,
// last year's, as the computation asks for them.
Piso piso(db::Connection& atual, db::Connection* anterior, int mes, const QString& escopo)
{
    using namespace reports::pessoal;
    exportrun::ConsoleMessageDialogs dialogs(out);
    // The annex takes last year's connection through a function, which here returns the pointer it
    // was given, possibly null. Its messages go to stdout.
    DependenciasRgf1 dep{reports::anexo::DependenciasAnexo{atual, [anterior]() { return anterior; }, dialogs,
                                                           [](const QString& t) { out << t << Qt::endl; }, 1, true},
                         [](const QString&) { return false; }};
    OpcoesRgf1 opcoes;
    opcoes.mes = mes2(mes);
    opcoes.tipoEntidade = tipoDoEscopo(escopo);
    TDM_RGF_ANEXO1 modulo(dep, opcoes);
    auto prep = modulo.PREPARA_PARAMETROS();
    if (!prep)
        throw std::runtime_error("a preparação do anexo recusou o mês");
    // This is a reference into prep, so prep has to stay alive until the queries have been built.
    const EstadoAnexoRgf1& e = prep->estado;
    LinhasAnexo linhas;
    TDmMontaAnexoRgf1::SetLinhasRelatorio(e, linhas);
    std::vector<ConsultaRgf1> desteAno, doAnterior;
    for (const LinhaAnexo& l : linhas.linhas()) {
        // Only rows whose filter is "SQL" get a query; the other rows of the annex add nothing to
        // the floor.
        if (l.filtro != QStringLiteral("SQL"))
            continue;
        desteAno.push_back(TDmMontaAnexoRgf1::GetFiltro(e, l.codigo, true, QStringLiteral("<="), e.mes));
        // Last year's query is added only before December, when the preparation found a previous
        // year and no typed-in data. For month 06 a row can thus give two queries, one with "<="
        // on this year's month and one with ">=" on last year's months; for month 12 it gives just
        // the first.
        if (prep->mes < 12 && prep->temAnoAnterior && !prep->temDigitacao)
            doAnterior.push_back(TDmMontaAnexoRgf1::GetFiltro(e, l.codigo, prep->forcarFiltroMesReferencia,
                                                              QStringLiteral(">="), e.mesesAnoAnterior));
    }
    Piso p;
    // Streams one year's queries on its own connection and adds to the shared sums in p, so both
    // years end up in a single figure. The row queries are grouped first, and what runs is the
    // grouped set.
    auto le = [&p](db::Connection& conn, const std::vector<ConsultaRgf1>& consultas, bool restos) {
        for (const ConsultaRgf1& q : consultasAgrupadas(consultas, restos)) {
            // Each query has its own read-only transaction, started before the timer so that its
            // start is not in segundos. The statement is declared after it and is therefore
            // destroyed first.
            db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
            QElapsedTimer t;
            t.start();
            db::Statement st(tr, q.sql);
            q.vincula(st);
            st.open();
            const int colunas = int(st.columns().size());
            while (st.next()) {
                // Each column is read and thrown away, so that the floor includes the cost of
                // fetching values and not just of stepping through rows.
                for (int c = 0; c < colunas; ++c)
                    (void)st.value(c);
                ++p.linhas;
            }
            p.segundos += t.nsecsElapsed() / 1e9;
            ++p.consultas;
        }
    };
    // Taken after the preparation and the building of the filters, so that neither counts as floor
    // CPU.
    const double cpu = bench::ownCpuSeconds();
    le(atual, desteAno, true);
    // Both conditions are needed: the list is empty when the window stays within this year, and
    // the connection is null when last year's database file does not exist.
    if (!doAnterior.empty() && anterior)
        le(*anterior, doAnterior, false);
    p.cpu = bench::ownCpuSeconds() - cpu;
    return p;
}

// This year's database and, when it is there, last year's.
struct Bancos {
    std::unique_ptr<db::Connection> atual;
    std::unique_ptr<db::Connection> anterior;
};

// Opens both databases with the same parameters, changing only the path. When last year's file is
// missing, anterior stays null, and piso then reads this year alone. Inside this function, out is
// the pair being returned and hides the stdout stream of the same name.
Bancos abre(const QString& banco, const QString& bancoAnterior)
{
    db::ConnectionParams params;
    params.database = banco;
    params.charset = QStringLiteral("WIN1252");
    Bancos out;
    out.atual = db::Connection::open(params);
    if (QFileInfo::exists(bancoAnterior)) {
        params.database = bancoAnterior;
        out.anterior = db::Connection::open(params);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const bench::MunicipioOptions municipio = bench::municipioOptions(QStringLiteral("10,30"), QStringLiteral("bench-relatorios"));
    const QCommandLineOption mesesOpt(QStringLiteral("meses"), QStringLiteral("Meses de referência, separados por vírgula."),
                                      QStringLiteral("MM,MM"), QStringLiteral("06,12"));
    const QCommandLineOption voldaOpt(QStringLiteral("volda"), QStringLiteral("O programa medido."), QStringLiteral("PROGRAMA"),
                                      QStringLiteral(VOLDA_APP_PATH));
    const QCommandLineOption antesOpt(QStringLiteral("antes"), QStringLiteral("Outro programa, medido ao lado."),
                                      QStringLiteral("PROGRAMA"));
    const QCommandLineOption escopoOpt(QStringLiteral("escopo"), QStringLiteral("consolidado, executivo ou legislativo."),
                                       QStringLiteral("ESCOPO"), QStringLiteral("consolidado"));
    // The floor in a process of its own: this program with the database,
    // last year's and the month.
    const QCommandLineOption soPisoOpt(QStringLiteral("so-piso"), QStringLiteral("Só o piso, num processo: BANCO,BANCO_ANTERIOR,MÊS."),
                                       QStringLiteral("BANCO,ANTERIOR,MES"));
    parser.addOptions({municipio.scales, mesesOpt, municipio.out, municipio.reuse, voldaOpt, antesOpt, escopoOpt, soPisoOpt});
    parser.process(app);

    // Adds the numbers to saida as it goes and stops at the first one that is malformed or out of
    // range, so after a false return the list may be partly filled; the caller exits in that case.
    // For months, "06,12" gives 6 and 12, while "13" is refused.
    auto numeros = [](const QString& lista, int minimo, int maximo, QList<int>& saida) {
        for (const QString& s : lista.split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int n = s.trimmed().toInt(&ok);
            if (!ok || n < minimo || n > maximo)
                return false;
            saida << n;
        }
        return true;
    };
    QList<int> scales, meses;
    if (!numeros(parser.value(municipio.scales), 1, 1000, scales) || !numeros(parser.value(mesesOpt), 1, 12, meses)) {
        out << "Escala ou mês inválido." << Qt::endl;
        return 2;
    }
    // This is the child's side of the own-process floor. It comes before the check of --volda
    // because the child runs no other program. It makes a single pass with no warm-up, prints the
    // number of rows and exits, so that the parent's timing covers start, attach and streaming.
    if (parser.isSet(soPisoOpt)) {
        const QStringList partes = parser.value(soPisoOpt).split(u',');
        // The value is split at commas and must give exactly three parts, so the two database
        // paths can't contain a comma themselves. The second path may point to a file that doesn't
        // exist.
        if (partes.size() != 3)
            return 2;
        try {
            const Bancos b = abre(partes[0], partes[1]);
            const Piso p = piso(*b.atual, b.anterior.get(), partes[2].toInt(), parser.value(escopoOpt));
            out << p.linhas << Qt::endl;
            return 0;
        } catch (const std::exception& e) {
            out << "Erro: " << e.what() << Qt::endl;
            return 1;
        }
    }
    const QString volda = parser.value(voldaOpt);
    const QString antes = parser.value(antesOpt);
    const QString escopo = parser.value(escopoOpt);
    if (volda.isEmpty() || !QFileInfo(volda).isExecutable()) {
        out << "Informe o programa com --volda." << Qt::endl;
        return 2;
    }

    QStringList tabela;
    for (const int scale : scales) {
        demo::DemoOptions options;
        options.outDir = QDir(parser.value(municipio.out)).absoluteFilePath(QStringLiteral("escala-%1").arg(scale));
        options.scale = scale;
        const QString dbPath = demo::DemoGenerator::databasePath(options.outDir, options.year);
        const QString dbAnt = demo::DemoGenerator::databasePath(options.outDir, options.year - 1);
        try {
            // The database is kept only with --reuse and when this year's file exists. Otherwise
            // the scale's folder is removed whole, including PDFs and logs of earlier runs.
            if (!parser.isSet(municipio.reuse) || !QFileInfo::exists(dbPath)) {
                QDir(options.outDir).removeRecursively();
                demo::DemoGenerator gen(options, QStringLiteral(VOLDA_DB_DIR "/schema"));
                const auto r = gen.run();
                out << QStringLiteral("escala %1: município criado, %2 linhas").arg(scale).arg(r.rows) << Qt::endl;
            }
            // The embedded engine holds a database for one process: the
            // floor's connections close before the program runs.
            auto medePiso = [&](int mes) {
                // Both passes use the same connections, so the second finds the caches filled by
                // the first. The connections are closed when the lambda returns, before the child
                // process or the reports start.
                const Bancos b = abre(dbPath, dbAnt);
                // Warm once, then measure.
                piso(*b.atual, b.anterior.get(), mes, escopo);
                return piso(*b.atual, b.anterior.get(), mes, escopo);
            };
            const QString pdfs = QDir(options.outDir).absoluteFilePath(QStringLiteral("RELATORIOS-bench"));
            QDir().mkpath(pdfs);
            for (const int mes : meses) {
                // The floor is measured once for each month and serves as the base for both
                // reports of that month.
                const Piso p = medePiso(mes);
                const bench::Run processo = bench::runProgram(
                    QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--so-piso"), QStringList{dbPath, dbAnt, QString::number(mes)}.join(u','),
                     QStringLiteral("--escopo"), escopo},
                    QDir(pdfs).absoluteFilePath(QStringLiteral("piso-%1.log").arg(mes2(mes))), {});
                // A failed floor would make the ratios meaningless, so it ends the whole benchmark
                // through the catch below, with exit code 1.
                if (processo.exitCode != 0)
                    throw std::runtime_error("o piso num processo próprio falhou");
                for (const QString& relatorio : {QStringLiteral("pessoal"), QStringLiteral("pessoal-modulo")}) {
                    // Runs one program for the current report and month. The name goes into the
                    // PDF and log paths, so for month 06 the two builds write pessoal-06-antes.pdf
                    // and pessoal-06-depois.pdf and don't overwrite each other.
                    auto roda = [&](const QString& programa, const QString& nome) {
                        const QString pdf = QDir(pdfs).absoluteFilePath(QStringLiteral("%1-%2-%3.pdf").arg(relatorio, mes2(mes), nome));
                        const QStringList args = {QStringLiteral("--relatorio"), relatorio, QStringLiteral("--escopo"), escopo,
                                                  QStringLiteral("--mes"), mes2(mes), QStringLiteral("--pdf"), pdf,
                                                  QStringLiteral("--pasta-kolv"), options.outDir};
                        // The engine may still hold the database a moment
                        // after the previous process: that run is repeated.
                        bench::Run r;
                        for (int tentativa = 0; tentativa < 3; ++tentativa) {
                            r = bench::runProgram(programa, args, pdf + QStringLiteral(".log"), {});
                            QFile saida(pdf + QStringLiteral(".log.out"));
                            // A run is repeated only when it ended with code 1 and its output has
                            // the message about another process holding the database. Success, any
                            // other failure or an unreadable output file leaves the loop at once,
                            // so real errors are not hidden by repeats.
                            if (r.exitCode != 1 || !saida.open(QIODevice::ReadOnly)
                                || !QString::fromUtf8(saida.readAll()).contains(QStringLiteral("aberta por outro processo")))
                                break;
                            // The pause lies outside the measurement: r is replaced by each
                            // attempt, so the result describes the last run alone. After three
                            // attempts that run is returned even if it failed.
                            QThread::sleep(2);
                        }
                        return r;
                    };
                    // Stays empty without --antes, and the columns for that program then show "-".
                    // When given, it runs just before the main program, on the same databases and
                    // with the same arguments apart from the PDF path.
                    std::optional<bench::Run> a;
                    if (!antes.isEmpty())
                        a = roda(antes, QStringLiteral("antes"));
                    const bench::Run d = roda(volda, QStringLiteral("depois"));
                    if (d.exitCode != 0 || (a && a->exitCode != 0))
                        out << QStringLiteral("%1 %2: o programa terminou com o código %3").arg(relatorio, mes2(mes)).arg(d.exitCode)
                            << Qt::endl;
                    // Each arg call fills the lowest numbers still open: the scale takes %1, the
                    // next three strings %2 to %4, the two counts %5 and %6, and the last call %7
                    // to %12. Moving an argument therefore shifts the columns after it. The time
                    // under "depois" carries two ratios, first against the floor in this process,
                    // then against the floor in its own process. The CPU column compares with
                    // p.cpu, and peaks are turned from kilobytes into MB.
                    const QString linha =
                        QStringLiteral("| %1 | %2 | %3 | %4 (%5 consultas, %6 linhas) | %7 | %8 | %9 | %10 | %11 | %12 |")
                            .arg(scale)
                            .arg(mes2(mes), relatorio, bench::secs(p.segundos))
                            .arg(p.consultas)
                            .arg(bench::rows(p.linhas))
                            .arg(bench::secs(processo.seconds),
                                 a ? bench::secs(a->seconds) + QStringLiteral(" (") + bench::ratio(a->seconds, p.segundos) + u')'
                                   : QStringLiteral("-"),
                                 bench::secs(d.seconds) + QStringLiteral(" (") + bench::ratio(d.seconds, p.segundos)
                                     + QStringLiteral("; ") + bench::ratio(d.seconds, processo.seconds) + u')',
                                 bench::ratio(d.cpuSeconds, p.cpu),
                                 a ? QStringLiteral("%1 MB").arg(a->peakKb / 1024) : QStringLiteral("-"),
                                 QStringLiteral("%1 MB").arg(d.peakKb / 1024));
                    out << linha << Qt::endl;
                    // Kept as well as printed: the line above shows progress during a long
                    // benchmark, and the closing table gathers the rows of all scales. An
                    // exception at any scale returns before that table is written, leaving only
                    // the rows already printed.
                    tabela << linha;
                }
            }
        } catch (const db::DbError& e) {
            out << "Erro no banco: " << e.message() << Qt::endl;
            return 1;
        } catch (const std::exception& e) {
            out << "Erro: " << e.what() << Qt::endl;
            return 1;
        }
    }
    // The columns here must stay in the order of the row format above, which puts the number of
    // queries and lines inside the floor column and so gives ten columns from twelve values.
    out << QStringLiteral("\n| escala | mês | relatório | piso | piso, processo próprio | antes (× piso) | depois (× piso; × processo) "
                          "| CPU depois / piso | pico antes | pico depois |\n"
                          "|---|---|---|---|---|---|---|---|---|---|\n")
        << tabela.join(u'\n') << Qt::endl;
    return 0;
}
