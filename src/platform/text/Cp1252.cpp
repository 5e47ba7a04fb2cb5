#include "platform/text/Cp1252.h"

#include <array>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
    widenCp1252(bytes, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

bool widenCp1252(QByteArrayView bytes, char16_t* out)
{
    // Outside 0x80-0x9F a byte is its own Latin-1 character.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    bool control = false;
#ifdef __SSE2__
    // Sixteen bytes at a time while none is in 0x80-0x9F.
    const __m128i high = _mm_set1_epi8(char(0xE0)), c1 = _mm_set1_epi8(char(0x80));
    const __m128i below = _mm_set1_epi8(' ' - 1), del = _mm_set1_epi8(0x7F), zero = _mm_setzero_si128();
    __m128i controls = zero;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, high), c1)))
            break;
        // Below a blank: unsigned min(v, ' ' - 1) == v.
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, below), v);
        controls = _mm_or_si128(controls, _mm_or_si128(low, _mm_cmpeq_epi8(v, del)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
    }
    control = _mm_movemask_epi8(controls) != 0;
#endif
    for (; i < n; ++i) {
        const unsigned char b = p[i];
        out[i] = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b);
        control |= out[i] < u' ' || out[i] == 0x7F;
    }
    return control;
}

} // namespace volda::text
