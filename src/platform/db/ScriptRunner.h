#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace volda::db {

class Connection;

// Runs SQL script files as isql would take them: statements end with the
// terminator (';' until "SET TERM x ;" changes it), "--" line comments and
// /* */ block comments, strings in single quotes ('' inside), quoted
// identifiers in double quotes. Scripts are UTF-8 (cp1252 accepted when the
// file is not valid UTF-8). DDL is committed statement by statement; runs
// of DML (INSERT, UPDATE, DELETE, MERGE, EXECUTE PROCEDURE) are committed
// together before the next other statement and at the end of each file.
// COMMIT/COMMIT WORK commit; isql settings (SET SQL DIALECT, SET NAMES,
// SET AUTODDL, SET ECHO, ...) are ignored. A failing statement throws
// DbError with its SQL and the context "file:line"; the open DML run is
// rolled back, statements before it stay.
class ScriptRunner {
public:
    explicit ScriptRunner(Connection& conn) : m_conn(conn) {}

    void runFile(const QString& fileName);
    void runFiles(const QStringList& fileNames);
    // `origin` names the script in error contexts.
    void runScript(const QString& script, const QString& origin = QStringLiteral("script"));

    // The statements of a script, in order, without terminators, without
    // comment-only pieces and without SET TERM (applied while splitting);
    // leading comments are dropped, inner ones kept; other isql settings
    // are included. Text after the last terminator counts as a statement.
    struct Piece {
        QString sql;
        int line = 0;   // 1-based line where the statement starts
    };
    static std::vector<Piece> split(const QString& script);

private:
    Connection& m_conn;
};

} // namespace volda::db
