/*
 * Rewrites SQL in a single left-to-right pass, copying text to the output and putting "?" where a
 * colon name stood, while recording one name per placeholder in order. The statement's first
 * keyword decides up front whether colons are translated; quoted text and comments are copied
 * whole either way. Statement's constructor prepares the resulting text and uses the names, by
 * position, to find parameters when binding.
 */
#include "platform/db/NamedParameters.h"

#include <QRegularExpression>

namespace volda::db {

namespace {

bool isIdentStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isIdentChar(QChar c)
{
    return isIdentStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// Leading blanks and comments are stepped over before the keyword is tested, and the dot matches
// newlines so that a block comment may span lines.
bool hasPsqlBody(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:(?:--[^\\n]*\\n|/\\*.*?\\*/)\\s*)*"
                       "(CREATE|ALTER|RECREATE|EXECUTE\\s+BLOCK)\\b"),
        QRegularExpression::CaseInsensitiveOption
            | QRegularExpression::DotMatchesEverythingOption);
    return re.match(sql).hasMatch();
}

} // namespace

NamedParameters NamedParameters::parse(const QString& sql)
{
    NamedParameters out;
    const bool translate = !hasPsqlBody(sql);
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // A doubled quote is an escaped one, so 'it''s :x' stays a single literal and
                    // its colon is left alone.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == u'?') {
            // The empty entry keeps names aligned with placeholder positions: "A = ? AND B = :x"
            // gives {"", "X"}.
            out.names.emplace_back();
            out.sql += c;
            ++i;
        } else if (translate && c == u':' && i + 1 < n && isIdentStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            // A name used twice is recorded twice, since each use becomes a "?" of its own.
            out.names.push_back(sql.mid(i + 1, j - i - 1).toUpper());
            out.sql += u'?';
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace volda::db
