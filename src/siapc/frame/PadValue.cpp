#include "siapc/frame/PadValue.h"

#include "platform/db/Value.h"
#include "platform/text/Cp1252.h"
#include "platform/text/FileText.h"

namespace volda::siapc {

PadValue::PadValue(const QString& text) : m_v(text::composed(text)) {}

PadValue::PadValue(const db::Value& value)
{
    using K = db::Value::Kind;
    switch (value.kind()) {
    case K::Null: break;
    case K::Int64:
    case K::Bool: m_v = value.toInt64(); break;
    case K::Decimal: m_v = value.toDecimal(); break;
    case K::Date: m_v = value.toDate(); break;
    case K::Timestamp: m_v = value.toDateTime().date(); break;
    default: m_v = text::composed(value.toString()); break;
    }
}

QString PadValue::toText() const
{
    if (auto s = std::get_if<QString>(&m_v))
        return *s;
    if (auto b = std::get_if<Cp1252>(&m_v))
        return text::fromCp1252(QByteArrayView(b->bytes.data(), qsizetype(b->bytes.size())));
    if (auto i = std::get_if<std::int64_t>(&m_v))
        return QString::number(*i);
    if (auto d = std::get_if<Decimal>(&m_v))
        return d->toString();
    if (auto dt = std::get_if<QDate>(&m_v))
        return dt->isValid() ? dt->toString(QStringLiteral("ddMMyyyy")) : QString();
    return QString();
}

Decimal PadValue::toDecimal() const
{
    if (auto d = std::get_if<Decimal>(&m_v))
        return *d;
    if (auto i = std::get_if<std::int64_t>(&m_v))
        return Decimal::fromInt(*i);
    if (std::holds_alternative<Cp1252>(m_v))
        return PadValue(toText()).toDecimal();
    if (auto s = std::get_if<QString>(&m_v)) {
        QString t = s->trimmed();
        const QChar sep = t.contains(u',') ? u',' : u'.';
        if (sep == u',')
            t.remove(u'.');
        if (auto parsed = Decimal::parse(t, sep))
            return *parsed;
    }
    return Decimal();
}

QDate PadValue::toDate() const
{
    if (auto dt = std::get_if<QDate>(&m_v))
        return *dt;
    return QDate();
}

} // namespace volda::siapc
