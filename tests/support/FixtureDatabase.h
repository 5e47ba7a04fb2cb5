#pragma once

#include <memory>

#include <QString>
#include <QTemporaryDir>

#include "platform/db/Connection.h"

namespace volda::test {

// A fresh embedded Firebird database for a test suite (page size 8192,
// default charset WIN1252, dialect 3, user SYSDBA), built from the suite's
// db/schema/*.sql in name order; an empty database when that folder has no
// scripts. It lives in a temporary folder laid out as the suite's data root
// expects it without a server: <root>/ARQ<year>/KOLV<year>.FDB. Create one
// per suite (e.g. in SetUpTestSuite); building it takes a moment.
//
// Throws db::DbError when the database cannot be built.
class FixtureDatabase {
public:
    struct Options {
        int year = 2024;
        bool runSchema = true;                          // false: an empty database
        QString charset = QStringLiteral("UTF8");       // connection charset
        // A server that opens it ("127.0.0.1/PORT", see TestServer.h) and
        // SYSDBA's password there; empty: the embedded engine. Every
        // attachment then goes through the server.
        QString server;
        QString password;
    };

    FixtureDatabase();
    explicit FixtureDatabase(const Options& options);
    ~FixtureDatabase();

    db::Connection& connection()
    {
        if (!m_conn)
            m_conn = db::Connection::open(params());
        return *m_conn;
    }
    // Parameters that open this database (e.g. a second connection).
    db::ConnectionParams params() const;
    QString path() const { return m_path; }
    // The data root (ends with '/'): Caminho_Base_Dados of Kolv.ini.
    QString root() const;
    int year() const { return m_options.year; }

    // Runs one statement for seeding, committed at once (attaching again
    // after detach()).
    void exec(const QString& sql);
    // Closes this process's attachment, so that another process opens the
    // database alone (the embedded engine lets one process have a file).
    void detach() { m_conn.reset(); }

    // Writes <folder>/Kolv.ini (section KOLV, Linux separators; the server
    // when the database has one) so that the path codes B and D resolve to
    // this database's folder and "KOLV" + ano + ".FDB" names it. Returns the
    // file's path.
    QString writeKolvIni(const QString& folder) const;

private:
    Options m_options;
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<db::Connection> m_conn;
};

} // namespace volda::test
