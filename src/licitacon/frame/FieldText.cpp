/*
 * Converts database values into the text of LicitaCon fields and joins those fields into one
 * record line. Writers format each value with the function its column calls for, then pass the
 * list to joinRecord(), which cleans each field so that the separators it adds are the only bars
 * in the line.
 */
#include "licitacon/frame/FieldText.h"

#include "shell/funcoes/FuncoesCampo.h"
#include "shell/funcoes/FuncoesNumero.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

QString cleanField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // True while the last character read was a TAB, CR or LF: "A|B\r\n\tC" gives "A/B C". Ordinary
    // blanks are copied and end the run.
    bool lastBreak = false;
    for (const QChar c : text) {
        if (c == u'|') {
            out += u'/';
            lastBreak = false;
        } else if (c == u'\r' || c == u'\n' || c == u'\t') {
            // A CR LF pair (or any run of breaks) is one blank; other
            // control characters are left to the file-text policy.
            if (!lastBreak)
                out += u' ';
            lastBreak = true;
        } else {
            out += c;
            lastBreak = false;
        }
    }
    return out;
}

QString joinRecord(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // The bar depends on position and not on content, so an empty field keeps its place: "x",
        // "", "y" gives "x||y".
        if (i)
            line += u'|';
        line += cleanField(fields[i]);
    }
    return line;
}

QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString amount(const Decimal& value)
{
    return shell::FormataDecimal(value, 2);
}

QString optionalAmount(const db::Value& value)
{
    return value.isNull() ? QString() : amount(value.toDecimal());
}

QString optionalAmount(const std::optional<Decimal>& value)
{
    return value ? amount(*value) : QString();
}

std::optional<QString> asInteger(const QString& text)
{
    const QString t = shell::trimText(text);
    bool ok = false;
    // "-007" gives "-7"; a number beyond 64 bits fails the conversion and returns nothing.
    const qlonglong n = t.toLongLong(&ok);
    // toLongLong takes a sign and digits only; blanks inside fail too.
    if (!ok || t.startsWith(u'+'))
        return std::nullopt;
    return QString::number(n);
}

QString oneCharacter(const QString& text)
{
    return shell::PreencheEspacosDir(1, text);
}

QString asRead(const db::Value& value)
{
    using K = db::Value::Kind;
    switch (value.kind()) {
    case K::Null:
        return {};
    case K::Decimal: {
        QString s = value.toString();
        // Zeros are cut only after a decimal point: "12.500" ends as "12,5" and "3.00" as "3", but
        // "100" must stay whole.
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        s.replace(u'.', u',');
        return s;
    }
    case K::Double: {
        // Fifteen significant digits hide binary rounding noise: 0.30000000000000004 is written
        // "0,3".
        QString s = QString::number(value.toDouble(), 'g', 15);
        s.replace(u'.', u',');
        return s;
    }
    case K::Date:
        return dateText(value.toDate());
    case K::Timestamp: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dateText(dt.date());
        return dateText(dt.date()) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case K::Bytes:
        // Latin-1 maps each byte to one character, so no byte sequence can fail to decode.
        return QString::fromLatin1(value.toBytes());
    default:
        return value.toString();
    }
}

} // namespace volda::licitacon
