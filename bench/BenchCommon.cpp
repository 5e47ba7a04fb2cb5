#include "BenchCommon.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "DemoGenerator.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::bench {

bool reportingErrors(QTextStream& log, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const db::DbError& e) {
        log << "Erro no banco: " << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        log << "Erro: " << e.what() << Qt::endl;
    }
    return false;
}

QString municipio(const QString& out, bool reuse, int scale, int year, QTextStream& log)
{
    demo::DemoOptions options;
    options.outDir = QDir(out).absoluteFilePath(QStringLiteral("escala-%1").arg(scale));
    options.scale = scale;
    options.year = year;
    const QString dbPath = demo::DemoGenerator::databasePath(options.outDir, options.year);
    if (!reuse || !QFileInfo::exists(dbPath)) {
        QDir(options.outDir).removeRecursively();
        QElapsedTimer t;
        t.start();
        demo::DemoGenerator gen(options, QStringLiteral(VOLDA_DB_DIR "/schema"));
        const auto r = gen.run();
        log << QStringLiteral("escala %1: município criado, %2 linhas em %3").arg(scale).arg(rows(r.rows), secs(t.nsecsElapsed() / 1e9))
            << Qt::endl;
    }
    return dbPath;
}

MunicipioOptions municipioOptions(const QString& defaultScales, const QString& defaultOut)
{
    return {QCommandLineOption(QStringLiteral("scales"), QStringLiteral("Escalas do município, separadas por vírgula."),
                               QStringLiteral("N,N"), defaultScales),
            QCommandLineOption(QStringLiteral("out"), QStringLiteral("Pasta dos municípios; cada escala em escala-N (recriada)."),
                               QStringLiteral("DIR"), defaultOut),
            QCommandLineOption(QStringLiteral("reuse"), QStringLiteral("Usa os municípios já criados na pasta."))};
}

Streamed stream(db::Transaction& tr, const QString& sql)
{
    QElapsedTimer t;
    t.start();
    db::Statement st(tr, sql);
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

Run runProgram(const QString& volda, const QStringList& args, const QString& logPath, const QStringList& files)
{
    Run r;
    int fds[2];
    if (pipe(fds) != 0)
        return r;
    QElapsedTimer t;
    t.start();
    const QDateTime started = QDateTime::currentDateTime();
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
    // The program prints its list of files when the run is over, each with
    // its path: a file's time runs from the previous file's last write (or
    // the start) to its own. A line without a path counts when it arrives.
    struct Report {
        QString file;
        double at;
    };
    std::vector<Report> reports;
    char line[4096];
    while (in && fgets(line, sizeof line, in)) {
        log.write(line);
        const QString l = QString::fromUtf8(line).trimmed();
        for (const QString& f : files) {
            if (!l.startsWith(f + QStringLiteral(".txt"), Qt::CaseInsensitive))
                continue;
            double at = t.nsecsElapsed() / 1e9;
            const QString path = l.section(QStringLiteral(" | "), -1);
            const QFileInfo info(path);
            if (path.startsWith(u'/') && info.exists())
                at = double(started.msecsTo(info.lastModified())) / 1e3;
            reports.push_back({f, at});
        }
    }
    std::stable_sort(reports.begin(), reports.end(), [](const Report& a, const Report& b) { return a.at < b.at; });
    double last = 0;
    for (const Report& rep : reports) {
        r.perFile[rep.file] += rep.at - last;
        last = rep.at;
    }
    if (in)
        fclose(in);
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    r.seconds = t.nsecsElapsed() / 1e9;
    if (!reports.empty())
        r.afterLastFile = r.seconds - reports.back().at;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peakKb = u.ru_maxrss;   // kilobytes on Linux
    r.cpuSeconds = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    return r;
}

double ownCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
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

} // namespace volda::bench
