#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "DemoModel.h"
#include "DemoOptions.h"

namespace volda::demo {

// Builds the demo municipality in options.outDir, laid out as a local
// installation of the suite:
//   <out>/Kolv.ini                       (Ano, Caminho_Base_Dados = <out>/)
//   <out>/ARQ<year>/KOLV<year>.FDB       the exercise
//   <out>/ARQ<year-1>/KOLV<year-1>.FDB   the previous exercise (less data)
// The previous exercise is built first: the exercise opens with its closing
// balances and carries over its unpaid commitments.
// Each database is created from the schema scripts and filled in
// transactions; a failure leaves no half-filled database behind (the file
// is removed). Throws db::DbError or std::runtime_error with the reason.
class DemoGenerator {
public:
    struct Result {
        QString databasePath;
        QString previousDatabasePath;
        QString kolvIni;
        std::int64_t rows = 0;   // rows inserted in both databases
    };

    DemoGenerator(DemoOptions options, QString schemaDir);

    // Progress lines ("KOLV2026.FDB: despesa...") go here when set.
    void setLog(std::function<void(const QString&)> log) { m_log = std::move(log); }

    Result run();

    // Path of the database of a year inside a demo folder.
    static QString databasePath(const QString& outDir, int year);

private:
    // Builds one exercise; `previous` is the closing of the one before it
    // (null for the first) and `closing` receives this one's.
    std::int64_t buildDatabase(const QString& path, int year, double volume, std::uint64_t seed,
                               const Carryover* previous, Carryover* closing);
    QString writeKolvIni() const;
    void log(const QString& line) const;

    DemoOptions m_options;
    QString m_schemaDir;
    std::function<void(const QString&)> m_log;
};

} // namespace volda::demo
