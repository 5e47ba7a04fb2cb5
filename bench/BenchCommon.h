#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

class QTextStream;

namespace volda::db {
class Transaction;
}

// Pieces the benchmarks share: streaming a query as a writer would,
// running the program with its reports timed, and the table formats.
namespace volda::bench {

struct Streamed {
    std::int64_t rows = 0;
    double seconds = 0;
};

// Reads every column of every row, as a writer's query would.
Streamed stream(db::Transaction& tr, const QString& sql);

struct Run {
    int exitCode = -1;
    double seconds = 0;
    long peakKb = 0;
    double cpuSeconds = 0;   // user + system
    std::map<QString, double> perFile;   // seconds, both passes added
    // From the last write of a timed file to the program's end: the set's
    // read-back, its publication and the exit.
    double afterLastFile = 0;
};

// Runs the program with its stdout read line by line. A file's time runs
// from the previous file's last write (or the start) to its own last write,
// read from the path its report gives. `files` are the names (without
// extension) whose reports are timed.
Run runProgram(const QString& volda, const QStringList& args, const QString& logPath, const QStringList& files);

// User + system CPU seconds this process has used so far (the embedded
// engine's threads included).
double ownCpuSeconds();

// The options every bench over demo municipalities takes: the scales, the
// folder they are made in, and whether to use the ones already there.
struct MunicipioOptions {
    QCommandLineOption scales;
    QCommandLineOption out;
    QCommandLineOption reuse;
};
MunicipioOptions municipioOptions(const QString& defaultScales, const QString& defaultOut);
// The database of the municipality of `scale` in the folder of `out`
// (escala-N): made anew, or the one there when `reuse` and it exists.
QString municipio(const QString& out, bool reuse, int scale, int year, QTextStream& log);

// Runs `step`; a database or other error is printed on `log` and answered
// with false.
bool reportingErrors(QTextStream& log, const std::function<void()>& step);

QString secs(double s);
QString ratio(double run, double floor);
QString rows(std::int64_t n);

} // namespace volda::bench
