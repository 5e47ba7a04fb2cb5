/*
 * Splits a script into statements, sorts each by its leading words and runs it in a transaction
 * chosen by that kind. runFile decodes the bytes and hands the text to runScript, which walks the
 * pieces from split(). Consecutive DML shares one open transaction, which is committed before DDL,
 * on COMMIT and at the end of the script, while each DDL statement gets a transaction of its own.
 * Errors are rethrown with the script's name and, inside the loop, the statement's starting line.
 */
#include "platform/db/ScriptRunner.h"

#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <firebird/Interface.h>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/FbStatus.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1252.h"

namespace volda::db {

namespace {

enum class Kind { Skip, Commit, Rollback, Dml, Ddl, Unsupported };

// Index of the first character that is neither blank nor inside a comment.
qsizetype skipBlanksAndComments(const QString& s, qsizetype i)
{
    const qsizetype n = s.size();
    while (i < n) {
        if (s.at(i).isSpace()) {
            ++i;
        } else if (s.at(i) == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            const qsizetype e = s.indexOf(u'\n', i);
            i = e < 0 ? n : e + 1;
        } else if (s.at(i) == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const qsizetype e = s.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else {
            break;
        }
    }
    return i;
}

// Looks at the first 64 characters, with runs of blanks collapsed and upper-cased, so "set   names
// utf8" is recognised as SET NAMES. The tests run in order and the first match wins.
Kind classify(const QString& sql)
{
    const QString head = sql.left(64).simplified().toUpper();
    auto starts = [&](const char* word) {
        const QString w = QString::fromLatin1(word);
        // The word must end at the end of the text, a blank or an opening parenthesis: COMMIT
        // matches "COMMIT WORK" but not "COMMITTED".
        return head == w || head.startsWith(w + u' ') || head.startsWith(w + u'(');
    };
    static const char* const isqlSettings[] = {
        "SET SQL DIALECT", "SET NAMES", "SET AUTODDL", "SET AUTO", "SET ECHO", "SET BAIL",
        "SET LIST", "SET COUNT", "SET HEADING", "SET PLAN", "SET PLANONLY", "SET STATS",
        "SET TIME", "SET BLOBDISPLAY", "SET BLOB", "SET WIDTH", "SET WARNINGS", "SET WNG",
        "SET ROWCOUNT", "SET SQLDA_DISPLAY", "SET TRANSACTION", "SET EXEC_PATH_DISPLAY"};
    for (const char* s : isqlSettings)
        if (starts(s))
            return Kind::Skip;
    if (starts("COMMIT"))
        return Kind::Commit;
    if (starts("ROLLBACK") && !head.contains(QLatin1String(" SAVEPOINT")) && !head.contains(QLatin1String(" TO ")))
        return Kind::Rollback;
    if (starts("CREATE DATABASE") || starts("CREATE SCHEMA") || starts("CONNECT")
        || starts("INPUT") || starts("OUTPUT") || starts("SHELL") || starts("QUIT") || starts("EXIT"))
        return Kind::Unsupported;
    if (starts("INSERT") || starts("UPDATE") || starts("DELETE") || starts("MERGE")
        || starts("EXECUTE PROCEDURE") || starts("EXECUTE BLOCK") || starts("SELECT"))
        return Kind::Dml;
    // Whatever no test above recognised, such as GRANT, is run and committed alone.
    return Kind::Ddl;
}

// Prepares and executes in one call, with no input or output message, so the SQL must not contain
// parameters. The text is sent in the connection's charset.
void run(Connection& conn, Transaction& tr, const QString& sql)
{
    FbStatus st;
    const QByteArray bytes = conn.encode(sql);
    conn.attachment()->execute(&st, tr.handle(), unsigned(bytes.size()), bytes.constData(),
                               unsigned(conn.params().dialect), nullptr, nullptr, nullptr, nullptr);
    st.check(sql);
}

} // namespace

std::vector<ScriptRunner::Piece> ScriptRunner::split(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    std::vector<Piece> pieces;
    QString term = QStringLiteral(";");
    const qsizetype n = script.size();
    qsizetype i = 0;
    int line = 1;
    // Counts the newlines in [from, to). The calls cover adjoining ranges, so each character is
    // counted once and line stays in step with i.
    auto advanceLines = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            if (script.at(k) == u'\n')
                ++line;
    };

    while (i < n) {
        const qsizetype start = skipBlanksAndComments(script, i);
        advanceLines(i, start);
        if (start >= n)
            break;
        const int startLine = line;
        qsizetype j = start;
        // Stays -1 when the text ends without a terminator; the rest of the script is then taken
        // as the last piece.
        qsizetype end = -1;
        while (j < n) {
            const QChar c = script.at(j);
            if (c == u'\'' || c == u'"') {
                qsizetype k = j + 1;
                while (k < n) {
                    if (script.at(k) == c) {
                        if (k + 1 < n && script.at(k + 1) == c) {
                            k += 2;
                            continue;
                        }
                        break;
                    }
                    ++k;
                }
                j = k + 1;
            } else if (c == u'-' && j + 1 < n && script.at(j + 1) == u'-') {
                const qsizetype e = script.indexOf(u'\n', j);
                j = e < 0 ? n : e;
            } else if (c == u'/' && j + 1 < n && script.at(j + 1) == u'*') {
                const qsizetype e = script.indexOf(QLatin1String("*/"), j + 2);
                j = e < 0 ? n : e + 2;
            } else if (QStringView(script).mid(j).startsWith(term)) {
                // Reached only outside quotes and comments, because those branches are tested
                // first; a terminator inside them does not split. The terminator may be longer
                // than one character.
                end = j;
                break;
            } else {
                ++j;
            }
        }
        j = std::min(j, n);
        const QString sql = script.mid(start, (end < 0 ? n : end) - start).trimmed();
        const qsizetype next = end < 0 ? n : end + term.size();
        advanceLines(start, next);
        i = next;
        if (sql.isEmpty())
            continue;
        // With ";" in force, "SET TERM ^ ;" arrives here as "SET TERM ^" and makes "^" the
        // terminator; "SET TERM ; ^" later arrives as "SET TERM ;" and restores it.
        const auto m = setTerm.match(sql);
        if (m.hasMatch()) {
            term = m.captured(1);
            continue;
        }
        pieces.push_back({sql, startLine});
    }
    return pieces;
}

void ScriptRunner::runScript(const QString& script, const QString& origin)
{
    // The open DML run, or null when no DML is waiting for a commit.
    std::unique_ptr<Transaction> dml;
    auto commitDml = [&] {
        if (dml) {
            dml->commit();
            dml.reset();
        }
    };
    for (const Piece& p : split(script)) {
        try {
            switch (classify(p.sql)) {
            case Kind::Skip:
                break;
            case Kind::Commit:
                commitDml();
                break;
            case Kind::Rollback:
                if (dml) {
                    dml->rollback();
                    dml.reset();
                }
                break;
            case Kind::Unsupported:
                throw DbError(QStringLiteral("Comando não suportado em script: %1")
                                  .arg(p.sql.section(u'\n', 0, 0)),
                              {}, 0, {}, p.sql);
            case Kind::Dml:
                if (!dml)
                    dml = std::make_unique<Transaction>(m_conn);
                run(m_conn, *dml, p.sql);
                break;
            case Kind::Ddl: {
                // Pending DML is committed first because the DDL runs in another transaction,
                // which would not see uncommitted rows. If this commit fails, the error carries
                // the DDL statement's line.
                commitDml();
                Transaction tr(m_conn);
                run(m_conn, tr, p.sql);
                tr.commit();
                break;
            }
            }
        } catch (DbError& e) {
            throw e.withContext(origin + u':' + QString::number(p.line));
        }
    }
    try {
        // Commits the DML run left open by the last statements. No single statement is at fault
        // here, so the context has no line number.
        commitDml();
    } catch (DbError& e) {
        throw e.withContext(origin);
    }
}

void ScriptRunner::runFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Não foi possível ler o script %1: %2").arg(fileName, f.errorString()));
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless makes an incomplete sequence at the end of the data count as an error instead of
    // being held for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // One invalid sequence makes the whole file be decoded again as cp1252. For example, a byte E7
    // followed by an ASCII letter is not valid UTF-8 but is "ç" in cp1252.
    if (utf8.hasError())
        text = text::fromCp1252(bytes);
    runScript(text, QFileInfo(fileName).fileName());
}

// Files run in the given order. An exception stops the list, and what earlier files committed
// stays.
void ScriptRunner::runFiles(const QStringList& fileNames)
{
    for (const QString& f : fileNames)
        runFile(f);
}

} // namespace volda::db
