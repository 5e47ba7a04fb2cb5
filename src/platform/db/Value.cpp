#include "platform/db/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace volda::db {

namespace {

// Merges several lambdas into one callable for std::visit, which picks the overload by the type
// held. The guide below lets Overloaded{...} deduce the lambda types. Where a generic const auto&
// lambda is present it only gets the types without a lambda of their own, as an exact non-template
// match wins over a template.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Callers may pass no flag, so the null test sits here and not in the conversions.
void setOk(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}

// Only the first ten characters are read, so the text of a timestamp also gives its date:
// "2024-01-31T13:45:00" is cut to "2024-01-31".
QDate parseDate(const QString& s)
{
    return QDate::fromString(s.trimmed().left(10), Qt::ISODate);
}

// Tries the form with milliseconds first, then the plain one. An invalid QTime means neither
// matched; toTime() reports that through ok.
QTime parseTime(const QString& s)
{
    const QString t = s.trimmed();
    QTime time = QTime::fromString(t, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QTime::fromString(t, Qt::ISODate);
    return time;
}

// Reads a timestamp text and keeps its wall-clock reading. Text that matches no form comes back as
// an invalid QDateTime.
QDateTime parseDateTime(const QString& s)
{
    const QString t = s.trimmed();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = parseDate(t);
        // A bare date stands for midnight. The length test is needed because parseDate() cuts its
        // input to ten characters, so a longer text with a broken time part would otherwise pass
        // as a date.
        if (d.isValid() && t.size() == 10)
            dt = QDateTime(d, QTime(0, 0), Qt::UTC);
    }
    // Relabels the reading as UTC without shifting it: "2024-01-31T13:45:00-03:00" stays 13:45,
    // the offset is dropped. This matches what the QDateTime constructor of Value stores, so both
    // compare on the same footing.
    if (dt.isValid())
        dt = QDateTime(dt.date(), dt.time(), Qt::UTC);
    return dt;
}

// A double as a Decimal of at most `places` decimals (exactly `places` when
// `exactScale`), rounded half away from zero on its shortest round-trip
// text: the digits the database or a user wrote (922337203.69), not the
// binary expansion (922337203.690000057220458984375). nullopt for NaN,
// infinities and values whose units at that scale do not fit 64 bits.
std::optional<volda::Decimal> decimalFromDouble(double v, int places, bool exactScale)
{
    if (!std::isfinite(v))
        return std::nullopt;
    // Shortest fixed text of a double: at most 309 integer digits or 17
    // significant digits after up to 323 zeros.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc())
        return std::nullopt;
    // to_chars writes no terminating zero; the end of the text is res.ptr.
    std::string_view text(buf, size_t(res.ptr - buf));
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Leading zeros must not count towards the 19-digit limit below; the last digit stays, so
    // "0.5" keeps "0" as its whole part.
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);

    using i128 = __int128;
    // The limit is tested on the magnitude, before the sign is applied, so the range is symmetric
    // and the lowest int64 value is refused. The 128-bit type leaves room for 19 digits and one
    // more step of ten before a test.
    constexpr i128 kMax = std::numeric_limits<std::int64_t>::max();
    // Anything with more than 19 integer digits is beyond 64 bits at any scale.
    if (whole.size() > 19)
        return std::nullopt;
    // With exactScale a short fraction is filled up with zeros; otherwise the scale shrinks to the
    // digits present. For 922337203.69 and 10 places, the exact form needs 9223372036900000000
    // units, above the 64-bit limit of 9223372036854775807, and gives nullopt; the other form uses
    // scale 2 and 92233720369 units.
    const int scale = exactScale ? places : std::min(places, int(fraction.size()));
    i128 units = 0;
    for (char c : whole)
        units = units * 10 + (c - '0');
    for (int i = 0; i < scale; ++i) {
        units = units * 10 + (size_t(i) < fraction.size() ? fraction[size_t(i)] - '0' : 0);
        // Testing inside the loop keeps units from growing past 128 bits when many places are
        // asked for.
        if (units > kMax)
            return std::nullopt;
    }
    // The text is exact: a first dropped digit of 5 or more rounds away from zero.
    if (size_t(scale) < fraction.size() && fraction[size_t(scale)] >= '5')
        ++units;
    // Needed after the loop too: rounding up may have passed the limit, and at scale 0 the loop
    // made no test at all.
    if (units > kMax)
        return std::nullopt;
    return volda::Decimal::fromScaled(std::int64_t(negative ? -units : units), scale);
}

// The enum's order is the sort order between kinds that are not compared as numbers, so moving an
// enumerator changes how mixed columns sort.
int kindRank(Value::Kind k)
{
    return int(k);
}

// Bool counts as a number, so in compare() true equals 1. Text does not, even when it holds
// digits.
bool isNumber(Value::Kind k)
{
    return k == Value::Kind::Int64 || k == Value::Kind::Decimal || k == Value::Kind::Double
        || k == Value::Kind::Bool;
}

} // namespace

// An invalid date leaves m_data at its default, monostate, so isNull() is true and no Date value
// holds an invalid QDate.
Value::Value(const QDate& v)
{
    if (v.isValid())
        m_data = v;
}

Value::Value(const QTime& v)
{
    if (v.isValid())
        m_data = v;
}

Value::Value(const QDateTime& v)
{
    // Database timestamps have no zone: keep the wall-clock reading in a
    // zone without daylight-saving gaps.
    if (v.isValid())
        m_data = QDateTime(v.date(), v.time(), Qt::UTC);
}

// Fractions are cut, not rounded: the double 2.9 gives 2. Text must be a whole number, so "2.9"
// and empty text fail. Null gives 0 with ok true; a caller that must tell it from a real 0 has to
// ask isNull().
std::int64_t Value::toInt64(bool* ok) const
{
    setOk(ok, true);
    return std::visit(Overloaded{
                          [&](std::monostate) -> std::int64_t { return 0; },
                          [&](std::int64_t v) { return v; },
                          [&](const volda::Decimal& v) { return v.truncated(); },
                          [&](double v) -> std::int64_t {
                              // Casting a double outside the int64 range is undefined behaviour.
                              // The bound 9.2e18 lies a little under 2^63 (about 9.223e18), so
                              // what passes fits; doubles between the two are refused.
                              if (!std::isfinite(v) || std::fabs(v) > 9.2e18) {
                                  setOk(ok, false);
                                  return 0;
                              }
                              return std::int64_t(v);
                          },
                          [&](bool v) -> std::int64_t { return v ? 1 : 0; },
                          [&](const QString& v) -> std::int64_t {
                              bool good = false;
                              const std::int64_t r = v.trimmed().toLongLong(&good);
                              setOk(ok, good);
                              return good ? r : 0;
                          },
                          [&](const auto&) -> std::int64_t {
                              setOk(ok, false);
                              return 0;
                          },
                      },
                      m_data);
}

// The result's scale depends on the kind held; use the overload with a scale when the number of
// places matters.
volda::Decimal Value::toDecimal(bool* ok) const
{
    setOk(ok, true);
    return std::visit(Overloaded{
                          [&](std::monostate) { return volda::Decimal(); },
                          [&](std::int64_t v) { return volda::Decimal::fromInt(v); },
                          [&](const volda::Decimal& v) { return v; },
                          [&](double v) {
                              // kDoubleScale places as always; a value too large
                              // for them keeps the places of its text.
                              auto d = decimalFromDouble(v, kDoubleScale, true);
                              if (!d)
                                  d = decimalFromDouble(v, kDoubleScale, false);
                              setOk(ok, d.has_value());
                              return d.value_or(volda::Decimal());
                          },
                          [&](bool v) { return volda::Decimal::fromInt(v ? 1 : 0); },
                          [&](const QString& v) {
                              std::optional<volda::Decimal> d;
                              // Decimal::parse() reports bad text by throwing; here that becomes
                              // an empty optional, so ok is false and the result is a default
                              // Decimal.
                              try {
                                  d = volda::Decimal::parse(v);
                              } catch (const std::exception&) {
                              }
                              setOk(ok, d.has_value());
                              return d.value_or(volda::Decimal());
                          },
                          [&](const auto&) {
                              setOk(ok, false);
                              return volda::Decimal();
                          },
                      },
                      m_data);
}

// A scale out of range throws even when ok is given: it is a mistake in the call, not a value that
// fails to convert.
volda::Decimal Value::toDecimal(int scale, bool* ok) const
{
    if (scale < 0 || scale > volda::Decimal::kMaxScale)
        throw std::invalid_argument("Decimal scale out of range");
    // A double is rounded once, straight to the wanted scale. Going through toDecimal() would
    // round twice: 0.00499999999996 becomes 0.0050000000 at 10 places and then 0.01 at 2, while
    // the direct way sees the dropped digit 4 and gives 0.00.
    if (const double* v = std::get_if<double>(&m_data)) {
        const auto d = decimalFromDouble(*v, scale, true);
        setOk(ok, d.has_value());
        return d.value_or(volda::Decimal());
    }
    // A local flag, since ok may be null and the outcome decides whether to rescale.
    bool good = true;
    const volda::Decimal d = toDecimal(&good);
    if (good) {
        try {
            // Set before rescaled() because the return leaves at once; when rescaled() throws
            // overflow_error, control drops to the end and the flag is set back to false.
            setOk(ok, true);
            return d.rescaled(scale);
        } catch (const std::overflow_error&) {
        }
    }
    setOk(ok, false);
    return volda::Decimal::fromScaled(0, scale);
}

// An Int64 beyond 2^53 may lose its last digits here, as a double holds 53 significant bits.
double Value::toDouble(bool* ok) const
{
    setOk(ok, true);
    return std::visit(Overloaded{
                          [&](std::monostate) { return 0.0; },
                          [&](std::int64_t v) { return double(v); },
                          [&](const volda::Decimal& v) { return v.toDouble(); },
                          [&](double v) { return v; },
                          [&](bool v) { return v ? 1.0 : 0.0; },
                          [&](const QString& v) {
                              bool good = false;
                              const double r = v.trimmed().toDouble(&good);   // C locale
                              setOk(ok, good);
                              return good ? r : 0.0;
                          },
                          [&](const auto&) {
                              setOk(ok, false);
                              return 0.0;
                          },
                      },
                      m_data);
}

// Any number other than zero is true, NaN included.
bool Value::toBool(bool* ok) const
{
    setOk(ok, true);
    return std::visit(Overloaded{
                          [&](std::monostate) { return false; },
                          [&](std::int64_t v) { return v != 0; },
                          [&](const volda::Decimal& v) { return !v.isZero(); },
                          [&](double v) { return v != 0.0; },
                          [&](bool v) { return v; },
                          [&](const QString& v) {
                              // Upper-casing first makes the words match in any case. Empty text
                              // is a valid false here, unlike in the number conversions, where it
                              // fails; other words give false with ok false.
                              const QString t = v.trimmed().toUpper();
                              if (t == u"1" || t == u"TRUE" || t == u"S" || t == u"T")
                                  return true;
                              if (t == u"0" || t == u"FALSE" || t == u"N" || t == u"F" || t.isEmpty())
                                  return false;
                              setOk(ok, false);
                              return false;
                          },
                          [&](const auto&) {
                              setOk(ok, false);
                              return false;
                          },
                      },
                      m_data);
}

// Null gives an invalid date with ok still true, so ok alone does not promise a valid date.
// Numbers, bools, plain times and bytes do not convert.
QDate Value::toDate(bool* ok) const
{
    setOk(ok, true);
    return std::visit(Overloaded{
                          [&](std::monostate) { return QDate(); },
                          [&](const QDate& v) { return v; },
                          [&](const QDateTime& v) { return v.date(); },
                          [&](const QString& v) {
                              const QDate d = parseDate(v);
                              setOk(ok, d.isValid());
                              return d;
                          },
                          [&](const auto&) {
                              setOk(ok, false);
                              return QDate();
                          },
                      },
                      m_data);
}

// A Date does not convert, as it has no time of day; a Timestamp gives its time part.
QTime Value::toTime(bool* ok) const
{
    setOk(ok, true);
    return std::visit(Overloaded{
                          [&](std::monostate) { return QTime(); },
                          [&](const QTime& v) { return v; },
                          [&](const QDateTime& v) { return v.time(); },
                          [&](const QString& v) {
                              const QTime t = parseTime(v);
                              setOk(ok, t.isValid());
                              return t;
                          },
                          [&](const auto&) {
                              setOk(ok, false);
                              return QTime();
                          },
                      },
                      m_data);
}

// A Date becomes midnight, labelled UTC like stored timestamps. A Time fails, having no date.
QDateTime Value::toDateTime(bool* ok) const
{
    setOk(ok, true);
    return std::visit(Overloaded{
                          [&](std::monostate) { return QDateTime(); },
                          [&](const QDate& v) { return QDateTime(v, QTime(0, 0), Qt::UTC); },
                          [&](const QDateTime& v) { return v; },
                          [&](const QString& v) {
                              const QDateTime dt = parseDateTime(v);
                              setOk(ok, dt.isValid());
                              return dt;
                          },
                          [&](const auto&) {
                              setOk(ok, false);
                              return QDateTime();
                          },
                      },
                      m_data);
}

// Bytes are returned as stored; passing them through toString() would replace sequences that are
// not valid UTF-8. Null gives an empty array.
QByteArray Value::toBytes() const
{
    if (const auto* b = std::get_if<QByteArray>(&m_data))
        return *b;
    return toString().toUtf8();
}

// There is no catch-all lambda, so adding an alternative to m_data stops the build here until its
// text form is chosen. Doubles use 17 significant digits, enough to read back the same value,
// which makes 0.1 come out as "0.10000000000000001".
QString Value::toString() const
{
    return std::visit(Overloaded{
                          [](std::monostate) { return QString(); },
                          [](std::int64_t v) { return QString::number(v); },
                          [](const volda::Decimal& v) { return v.toString(); },
                          [](double v) { return QString::number(v, 'g', 17); },
                          [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); },
                          [](const QString& v) { return v; },
                          [](const QDate& v) { return v.toString(Qt::ISODate); },
                          [](const QTime& v) { return v.toString(QStringLiteral("HH:mm:ss.zzz")); },
                          [](const QDateTime& v) {
                              return v.date().toString(Qt::ISODate) + u'T'
                                  + v.time().toString(QStringLiteral("HH:mm:ss.zzz"));
                          },
                          [](const QByteArray& v) { return QString::fromUtf8(v); },
                      },
                      m_data);
}

// Stricter than compare(): Int64 1 and Bool true differ here because their kinds differ, yet
// compare() returns 0 for them. Two Nulls are equal.
bool Value::operator==(const Value& o) const
{
    if (kind() != o.kind())
        return false;
    if (kind() == Kind::Decimal)
        return std::get<volda::Decimal>(m_data) == std::get<volda::Decimal>(o.m_data);
    return m_data == o.m_data;
}

int Value::compare(const Value& a, const Value& b, bool caseInsensitive)
{
    const Kind ka = a.kind();
    const Kind kb = b.kind();
    // Null weighs 0 and anything else 1: Null against a value gives 0 - 1 = -1, the reverse 1, and
    // two Nulls 0.
    if (ka == Kind::Null || kb == Kind::Null)
        return (ka == Kind::Null ? 0 : 1) - (kb == Kind::Null ? 0 : 1);
    if (isNumber(ka) && isNumber(kb)) {
        // One Double is enough to compare both sides as doubles. Int64, Decimal and Bool among
        // themselves go through Decimal, so amounts are compared without binary rounding.
        if (ka == Kind::Double || kb == Kind::Double) {
            const double x = a.toDouble();
            const double y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return a.toDecimal().compare(b.toDecimal());
    }
    // Covers text against a number, for example: Text comes after the number kinds in the enum, so
    // the text "10" sorts after the number 20.
    if (ka != kb)
        return kindRank(ka) < kindRank(kb) ? -1 : 1;
    switch (ka) {
    case Kind::Text: {
        // Compares by character code, not by the user's locale, so the order is the same on any
        // machine. The result is reduced to -1, 0 or 1 like the other branches.
        const int c = QString::compare(std::get<QString>(a.m_data), std::get<QString>(b.m_data),
                                       caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Kind::Date: {
        const auto x = std::get<QDate>(a.m_data), y = std::get<QDate>(b.m_data);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case Kind::Time: {
        const auto x = std::get<QTime>(a.m_data), y = std::get<QTime>(b.m_data);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Both sides were stored as UTC by the constructor, so this orders them by wall-clock reading.
    case Kind::Timestamp: {
        const auto& x = std::get<QDateTime>(a.m_data);
        const auto& y = std::get<QDateTime>(b.m_data);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case Kind::Bytes: {
        const int c = std::get<QByteArray>(a.m_data).compare(std::get<QByteArray>(b.m_data));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Null and the number kinds have returned above; the other kinds have their own case.
    default:
        return 0;
    }
}

} // namespace volda::db
