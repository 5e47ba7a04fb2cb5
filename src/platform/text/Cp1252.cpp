#include "platform/text/Cp1252.h"

#include <array>
#include <unordered_map>

namespace volda::text {
namespace {

// 0x80..0x9F; the five holes of the code page map to the C1 controls of the
// same value, so every byte decodes and re-encodes to itself.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const std::unordered_map<char16_t, unsigned char>& reverseHigh()
{
    static const auto map = [] {
        std::unordered_map<char16_t, unsigned char> m;
        for (std::size_t i = 0; i < kHigh.size(); ++i)
            m.emplace(kHigh[i], static_cast<unsigned char>(0x80 + i));
        return m;
    }();
    return map;
}

} // namespace

char toCp1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    const auto& rev = reverseHigh();
    const auto it = rev.find(u);
    return it == rev.end() ? '?' : static_cast<char>(it->second);
}

QByteArray toCp1252(QStringView s)
{
    QByteArray out;
    out.resize(s.size());
    char* bytes = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        // Most text is ASCII: no call and no look-up for it.
        bytes[i] = u < 0x80 ? static_cast<char>(u) : toCp1252(s[i]);
    }
    return out;
}

QChar fromCp1252(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    if (b >= 0x80 && b < 0xA0)
        return QChar(kHigh[b - 0x80]);
    return QChar(static_cast<char16_t>(b));
}

QString fromCp1252(QByteArrayView bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar* chars = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        chars[i] = b < 0x80 ? QChar(char16_t(b)) : fromCp1252(bytes[i]);
    }
    return out;
}

} // namespace volda::text
