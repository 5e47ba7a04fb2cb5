#include "platform/db/DataPacket.h"

#include <stdexcept>

#include <QFile>
#include <QXmlStreamReader>

#include "platform/db/MemTable.h"
#include "platform/fs/AtomicFileWriter.h"

namespace volda::db {

namespace {

const QString kDate = QStringLiteral("yyyyMMdd");
const QString kTime = QStringLiteral("HH:mm:sszzz");
const QString kDateTime = QStringLiteral("yyyyMMddTHH:mm:sszzz");

// Attribute text as pure ASCII.
void appendEscaped(QByteArray& out, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text.at(i).unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        switch (cp) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (cp < 32 || cp > 126)
                out += "&#" + QByteArray::number(uint(cp)) + ';';
            else
                out += char(cp);
        }
    }
}

void attribute(QByteArray& out, const QString& name, const QString& value)
{
    out += ' ';
    appendEscaped(out, name);
    out += "=\"";
    appendEscaped(out, value);
    out += '"';
}

bool needsI8(const MemTable& t, int column)
{
    for (int r = 0; r < t.rowCount(); ++r) {
        const Value v = t.value(r, column);
        if (!v.isNull() && (v.toInt64() > INT32_MAX || v.toInt64() < INT32_MIN))
            return true;
    }
    return false;
}

QString formatValue(const Column& c, const Value& v)
{
    switch (c.type) {
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Date:
        return v.toDate().toString(kDate);
    case FieldType::Time:
        return v.toTime().toString(kTime);
    case FieldType::Timestamp:
        return v.toDateTime().toString(kDateTime);
    case FieldType::Blob:
        return QString::fromLatin1(v.toBytes().toBase64());
    default:
        return v.toString();
    }
}

Value parseValue(const Column& c, const QString& s)
{
    switch (c.type) {
    case FieldType::Integer:
        return s.toLongLong();
    case FieldType::Decimal:
        return Decimal::parse(s).value_or(Decimal()).rescaled(c.scale);
    case FieldType::Double:
        return s.toDouble();
    case FieldType::Boolean:
        return s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    case FieldType::Date:
        return QDate::fromString(s, kDate);
    case FieldType::Time:
        return QTime::fromString(s, kTime);
    case FieldType::Timestamp:
        return QDateTime::fromString(s, kDateTime);
    case FieldType::Blob:
        return QByteArray::fromBase64(s.toLatin1());
    default:
        return s;
    }
}

} // namespace

QByteArray DataPacket::toXml(const MemTable& table)
{
    const auto& cols = table.columns();
    std::vector<int> stored;
    for (size_t i = 0; i < cols.size(); ++i)
        if (!cols[i].calculated)
            stored.push_back(int(i));

    QByteArray out = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (int i : stored) {
        const Column& c = cols[size_t(i)];
        out += "<FIELD";
        attribute(out, QStringLiteral("attrname"), c.name);
        QString type, subtype;
        int width = 0, decimals = -1;
        switch (c.type) {
        case FieldType::Integer:
            type = needsI8(table, i) ? QStringLiteral("i8") : QStringLiteral("i4");
            break;
        case FieldType::Decimal:
            type = QStringLiteral("fixed");
            width = 18;
            decimals = c.scale;
            break;
        case FieldType::Double:
            type = QStringLiteral("r8");
            break;
        case FieldType::Boolean:
            type = QStringLiteral("boolean");
            break;
        case FieldType::FixedText:
            type = QStringLiteral("string");
            subtype = QStringLiteral("FixedChar");
            width = c.size;
            break;
        case FieldType::Text:
            type = QStringLiteral("string");
            width = c.size;
            break;
        case FieldType::Memo:
            type = QStringLiteral("bin.hex");
            subtype = QStringLiteral("Text");
            break;
        case FieldType::Blob:
            type = QStringLiteral("bin.hex");
            subtype = QStringLiteral("Binary");
            break;
        case FieldType::Date:
            type = QStringLiteral("date");
            break;
        case FieldType::Time:
            type = QStringLiteral("time");
            break;
        case FieldType::Timestamp:
            type = QStringLiteral("SQLdateTime");
            break;
        }
        attribute(out, QStringLiteral("fieldtype"), type);
        if (decimals >= 0)
            attribute(out, QStringLiteral("DECIMALS"), QString::number(decimals));
        if (width > 0)
            attribute(out, QStringLiteral("WIDTH"), QString::number(width));
        if (!subtype.isEmpty())
            attribute(out, QStringLiteral("SUBTYPE"), subtype);
        if (c.required)
            attribute(out, QStringLiteral("required"), QStringLiteral("true"));
        out += "/>";
    }
    out += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (int r = 0; r < table.rowCountUnfiltered(); ++r) {
        const MemTable::Row& row = table.rowUnfiltered(r);
        out += "<ROW";
        for (int i : stored) {
            const Value& v = row[size_t(i)];
            if (!v.isNull())
                attribute(out, cols[size_t(i)].name, formatValue(cols[size_t(i)], v));
        }
        out += "/>";
    }
    out += "</ROWDATA></DATAPACKET>\r\n";
    return out;
}

void DataPacket::fromXml(const QByteArray& xml, MemTable& table)
{
    QXmlStreamReader reader(xml);
    std::vector<Column> cols;
    std::vector<MemTable::Row> rows;
    bool sawPacket = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = reader.name();
        const auto attrs = reader.attributes();
        if (name == u"DATAPACKET") {
            sawPacket = true;
        } else if (name == u"FIELD") {
            Column c;
            c.name = attrs.value(QLatin1String("attrname")).toString();
            const QString type = attrs.value(QLatin1String("fieldtype")).toString();
            const QString sub = attrs.value(QLatin1String("SUBTYPE")).toString();
            c.size = attrs.value(QLatin1String("WIDTH")).toInt();
            c.required = attrs.value(QLatin1String("required")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            if (type == u"i1" || type == u"i2" || type == u"i4" || type == u"i8" || type == u"ui1"
                || type == u"ui2" || type == u"ui4")
                c.type = FieldType::Integer;
            else if (type == u"fixed" || type == u"fixedFMT") {
                c.type = FieldType::Decimal;
                c.scale = attrs.value(QLatin1String("DECIMALS")).toInt();
            } else if (type == u"r8")
                c.type = FieldType::Double;
            else if (type == u"boolean")
                c.type = FieldType::Boolean;
            else if (type == u"string" || type == u"string.uni")
                c.type = sub == u"FixedChar" ? FieldType::FixedText : FieldType::Text;
            else if (type == u"bin.hex")
                c.type = sub.contains(u"Text") || sub.contains(u"Memo") ? FieldType::Memo : FieldType::Blob;
            else if (type == u"date")
                c.type = FieldType::Date;
            else if (type == u"time")
                c.type = FieldType::Time;
            else if (type == u"dateTime" || type == u"SQLdateTime")
                c.type = FieldType::Timestamp;
            else
                throw std::runtime_error("tipo de campo desconhecido: " + type.toStdString());
            if (c.type != FieldType::Text && c.type != FieldType::FixedText)
                c.size = 0;
            cols.push_back(c);
        } else if (name == u"ROW") {
            MemTable::Row row(cols.size());
            for (size_t i = 0; i < cols.size(); ++i)
                if (attrs.hasAttribute(cols[i].name))
                    row[i] = parseValue(cols[i], attrs.value(cols[i].name).toString());
            rows.push_back(std::move(row));
        }
    }
    if (reader.hasError() || !sawPacket)
        throw std::runtime_error("pacote de dados XML inválido: " + reader.errorString().toStdString());

    for (const Column& c : table.columns())
        if (c.calculated)
            cols.push_back(c);
    table.setColumns(std::move(cols));
    for (auto& r : rows)
        table.append(std::move(r));
    table.mergeChangeLog();
}

void DataPacket::save(const MemTable& table, const QString& fileName)
{
    // Whole or not at all: a full disk leaves the earlier file, never an
    // empty or cut one. FileWriteError names the file and the reason.
    fs::AtomicFileWriter::writeWhole(fileName, toXml(table));
}

void DataPacket::load(const QString& fileName, MemTable& table)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                     .arg(fileName, f.errorString())
                                     .toStdString());
    try {
        fromXml(f.readAll(), table);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(QStringLiteral("%1: %2").arg(fileName, QString::fromStdString(e.what()))
                                     .toStdString());
    }
}

} // namespace volda::db
