#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace volda::test {

// Whether `text` is the message `pattern` with its "%1"... filled in.
inline bool fillsTemplate(const QString& text, const QString& pattern)
{
    QStringList pieces;
    for (const QString& piece : pattern.split(QRegularExpression(QStringLiteral("%[1-9]"))))
        pieces << QRegularExpression::escape(piece);
    const QString re = pieces.join(QStringLiteral(".*"));
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

// The texts (memo lines, dialog texts) that fill one of `patterns`.
inline QStringList filledFrom(const QStringList& texts, const QStringList& patterns)
{
    QStringList out;
    for (const QString& t : texts)
        for (const QString& p : patterns)
            if (fillsTemplate(t, p)) {
                out << t;
                break;
            }
    return out;
}

} // namespace volda::test
