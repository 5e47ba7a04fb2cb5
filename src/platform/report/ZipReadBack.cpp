/*
 * Reads a zip held in memory back into its entries and turns the first problem met into a fault
 * text. readZip locates the end record, then walks the central directory with an offset that
 * readEntry advances past each record. Each entry's bytes are found through its local header,
 * inflated when compressed, then compared with the declared size and CRC-32. Problems travel as
 * Broken exceptions, gain the entry name in readEntry where it is known, and stop in readZip.
 * spreadsheetFault works on that result and parses the XML parts as well.
 */
#include "platform/report/ZipReadBack.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <QXmlStreamReader>

namespace volda::report {

namespace {

// A broken archive; `what` goes to the log.
struct Broken {
    QString what;
};

// Little-endian read that checks its own bounds, so callers may pass offsets taken straight from
// the archive.
std::uint32_t le16(QByteArrayView b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        throw Broken{QStringLiteral("registro além do fim do arquivo")};
    return std::uint32_t(uchar(b[at])) | std::uint32_t(uchar(b[at + 1])) << 8;
}

std::uint32_t le32(QByteArrayView b, qsizetype at)
{
    // le16 already returns 32 bits, so the upper half survives the shift: bytes 50 4B 01 02 read
    // as 0x02014B50.
    return le16(b, at) | le16(b, at + 2) << 16;
}

std::uint32_t crc32(QByteArrayView data)
{
    // Built once, on the first call: t[n] is the effect of eight single-bit steps on byte n, which
    // lets the loop below take a whole byte at a time.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : data)
        c = table[(c ^ uchar(byte)) & 0xFF] ^ (c >> 8);
    // The register starts as all ones and is inverted at the end, so empty data gives 0.
    return c ^ 0xFFFFFFFFu;
}

// Raw deflate (RFC 1951) of one entry, into at most `limit` bytes.
class Inflater {
public:
    Inflater(QByteArrayView in, qsizetype limit) : m_in(in), m_limit(limit) { m_out.reserve(limit); }

    // Blocks share m_out, so a copy in one block may reach back into the output of an earlier one.
    // The result can be shorter than the limit; readEntry compares the sizes.
    QByteArray run()
    {
        bool last = false;
        while (!last) {
            last = bits(1) == 1;
            switch (bits(2)) {
            case 0: stored(); break;
            case 1: fixedBlock(); break;
            case 2: dynamicBlock(); break;
            default: throw Broken{QStringLiteral("bloco deflate inválido")};
            }
        }
        return m_out;
    }

private:
    // Canonical Huffman code: how many codes of each length, and the
    // symbols in code order.
    struct Huffman {
        // count[0] holds the symbols that have no code; decode starts at length 1 and never looks
        // at it.
        std::array<short, 16> count{};
        std::array<short, 288> symbol{};
    };

    // Takes the lowest bits first: with 10110101 buffered, bits(3) returns 101 (5) and leaves
    // 10110. Bytes are loaded only when needed, so fewer than 8 bits remain after a call. A need
    // of 0 reads nothing and returns 0, which the codes without extra bits rely on.
    int bits(int need)
    {
        while (m_count < need) {
            if (m_pos >= m_in.size())
                throw Broken{QStringLiteral("dados comprimidos incompletos")};
            m_buffer |= std::uint32_t(uchar(m_in[m_pos++])) << m_count;
            m_count += 8;
        }
        const int v = int(m_buffer & ((1u << need) - 1));
        m_buffer >>= need;
        m_count -= need;
        return v;
    }

    void put(char c)
    {
        if (m_out.size() >= m_limit)
            throw Broken{QStringLiteral("mais dados que o tamanho declarado")};
        m_out.append(c);
    }

    void stored()
    {
        // A stored block starts on a byte boundary. What is buffered here is only the rest of the
        // current byte, so dropping it loses no data.
        m_buffer = 0;
        m_count = 0;
        if (m_pos + 4 > m_in.size())
            throw Broken{QStringLiteral("dados comprimidos incompletos")};
        const std::uint32_t len = le16(m_in, m_pos);
        // The length is followed by its complement: 5 must be paired with 0xFFFA.
        if ((len ^ 0xFFFF) != le16(m_in, m_pos + 2))
            throw Broken{QStringLiteral("bloco sem compressão inválido")};
        m_pos += 4;
        if (m_pos + qsizetype(len) > m_in.size())
            throw Broken{QStringLiteral("dados comprimidos incompletos")};
        for (std::uint32_t i = 0; i < len; ++i)
            put(m_in[m_pos++]);
    }

    static Huffman build(const short* lengths, int n)
    {
        Huffman h;
        for (int s = 0; s < n; ++s)
            ++h.count[std::size_t(lengths[s])];
        // left is the number of codes still free at each length. Three codes of length 1 give 2 -
        // 3 = -1, more than one bit can tell apart. A code with unused patterns is accepted here,
        // and decode throws if one turns up.
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left = left * 2 - h.count[std::size_t(len)];
            if (left < 0)
                throw Broken{QStringLiteral("código de Huffman inválido")};
        }
        // offs[len] is where the symbols of that length start in h.symbol. Lengths {2, 1, 2} give
        // offs[1] = 0 and offs[2] = 1, so the symbols are stored as 1, 0, 2.
        std::array<short, 16> offs{};
        for (int len = 1; len < 15; ++len)
            offs[std::size_t(len + 1)] = short(offs[std::size_t(len)] + h.count[std::size_t(len)]);
        for (int s = 0; s < n; ++s)
            if (lengths[s] != 0)
                h.symbol[std::size_t(offs[std::size_t(lengths[s])]++)] = short(s);
        return h;
    }

    // Huffman codes arrive highest bit first, hence one bit at a time. first is the lowest code of
    // the current length and index the number of shorter codes. With lengths {2, 1, 2}, bits 1 1
    // fail at length 1, then first = 2, index = 1 and code = 3 select symbol[1 + 1], which is 2.
    int decode(const Huffman& h)
    {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= bits(1);
            const int count = h.count[std::size_t(len)];
            if (code - count < first)
                return h.symbol[std::size_t(index + (code - first))];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        throw Broken{QStringLiteral("código de Huffman inválido")};
    }

    void codes(const Huffman& lengths, const Huffman& distances)
    {
        static constexpr short kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr short kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static constexpr int kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                  33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static constexpr short kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            int symbol = decode(lengths);
            if (symbol < 256) {
                put(char(symbol));
                continue;
            }
            if (symbol == 256)
                return;
            symbol -= 257;
            // The fixed code also has patterns for 286 and 287, which stand for no length.
            if (symbol >= 29)
                throw Broken{QStringLiteral("comprimento inválido")};
            // The extra bits of the length come before the distance code, so the order of these
            // reads matters. Symbol 266 becomes index 9: base 13 plus one extra bit, a length of
            // 13 or 14.
            const int len = kLengthBase[symbol] + bits(kLengthExtra[symbol]);
            const int d = decode(distances);
            if (d >= 30)
                throw Broken{QStringLiteral("distância inválida")};
            const qsizetype dist = kDistanceBase[d] + bits(kDistanceExtra[d]);
            if (dist > m_out.size())
                throw Broken{QStringLiteral("distância antes do início")};
            // Copied byte by byte because the source may overlap what is being written: distance 1
            // with length 5 repeats the last byte five times.
            for (int i = 0; i < len; ++i)
                put(m_out.at(m_out.size() - dist));
        }
    }

    void fixedBlock()
    {
        static const std::pair<Huffman, Huffman> fixed = [] {
            short l[288];
            for (int s = 0; s < 288; ++s)
                l[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
            short d[30];
            for (short& v : d)
                v = 5;
            // Thirty codes of 5 bits leave two of the 32 patterns unassigned; decode refuses
            // those.
            return std::pair{build(l, 288), build(d, 30)};
        }();
        codes(fixed.first, fixed.second);
    }

    void dynamicBlock()
    {
        // The order in which the header sends the lengths; those past ncode are not sent and stay
        // 0.
        static constexpr short kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        const int nlen = bits(5) + 257;
        const int ndist = bits(5) + 1;
        const int ncode = bits(4) + 4;
        if (nlen > 286 || ndist > 30)
            throw Broken{QStringLiteral("cabeçalho de bloco inválido")};
        // Room for the 286 + 30 lengths allowed above. The first 19 places serve the code-length
        // code first and are overwritten once lencode is built.
        short lengths[320] = {};
        for (int i = 0; i < ncode; ++i)
            lengths[kOrder[i]] = short(bits(3));
        const Huffman lencode = build(lengths, 19);
        // Literal and distance lengths form one sequence, so a repeat may run across the border
        // between them.
        for (int i = 0; i < nlen + ndist;) {
            const int symbol = decode(lencode);
            if (symbol < 16) {
                lengths[i++] = short(symbol);
                continue;
            }
            short repeated = 0;
            int times = 0;
            if (symbol == 16) {
                if (i == 0)
                    throw Broken{QStringLiteral("repetição sem comprimento anterior")};
                repeated = lengths[i - 1];
                times = 3 + bits(2);
            } else {
                // Both remaining symbols write zeros: 17 gives 3 to 10 of them, 18 gives 11 to
                // 138.
                times = symbol == 17 ? 3 + bits(3) : 11 + bits(7);
            }
            if (i + times > nlen + ndist)
                throw Broken{QStringLiteral("comprimentos demais")};
            while (times-- > 0)
                lengths[i++] = repeated;
        }
        codes(build(lengths, nlen), build(lengths + nlen, ndist));
    }

    QByteArrayView m_in;
    qsizetype m_limit;
    // m_pos is the next byte not yet loaded; the low m_count bits of m_buffer are loaded but
    // unread.
    qsizetype m_pos = 0;
    std::uint32_t m_buffer = 0;
    int m_count = 0;
    QByteArray m_out;
};

// The end-of-central-directory record: the last signature within the
// largest comment a zip may carry.
qsizetype endOfDirectory(QByteArrayView b)
{
    // The record takes 22 bytes without its comment. A shorter archive makes the start negative,
    // so the loop is skipped and the archive refused.
    const qsizetype lowest = std::max<qsizetype>(0, b.size() - 22 - 0xFFFF);
    for (qsizetype at = b.size() - 22; at >= lowest; --at) {
        if (le32(b, at) == 0x06054b50u)
            return at;
    }
    throw Broken{QStringLiteral("fim do diretório central não encontrado")};
}

ZipEntry readEntry(QByteArrayView b, qsizetype& at)
{
    if (le32(b, at) != 0x02014b50u)
        throw Broken{QStringLiteral("entrada do diretório central inválida")};
    const std::uint32_t flags = le16(b, at + 8);
    const std::uint32_t method = le16(b, at + 10);
    const std::uint32_t crc = le32(b, at + 16);
    const std::uint32_t packed = le32(b, at + 20);
    const std::uint32_t size = le32(b, at + 24);
    const qsizetype nameLength = le16(b, at + 28);
    const qsizetype extraLength = le16(b, at + 30);
    const qsizetype commentLength = le16(b, at + 32);
    const std::uint32_t local = le32(b, at + 42);
    if (at + 46 + nameLength > b.size())
        throw Broken{QStringLiteral("entrada do diretório central incompleta")};
    ZipEntry entry{QString::fromUtf8(b.sliced(at + 46, nameLength)), {}};
    // Moves on to the next record, so every field of this one must be read before. Extra and
    // comment lengths that lead past the end are caught by the next bounded read.
    at += 46 + nameLength + extraLength + commentLength;

    const auto fault = [&entry](const QString& what) { return Broken{entry.name + QStringLiteral(": ") + what}; };
    if (flags & 1u)
        throw fault(QStringLiteral("entrada cifrada"));
    // This value marks a field whose real content is in a zip64 extra field, which is not read
    // here.
    if (packed == 0xFFFFFFFFu || size == 0xFFFFFFFFu || local == 0xFFFFFFFFu)
        throw fault(QStringLiteral("entrada zip64"));
    if (le32(b, local) != 0x04034b50u)
        throw fault(QStringLiteral("cabeçalho local não encontrado"));
    // The local header has name and extra lengths of its own, and its extra field may differ from
    // the directory's.
    const qsizetype data = local + 30 + le16(b, local + 26) + le16(b, local + 28);
    if (data + qsizetype(packed) > b.size())
        throw fault(QStringLiteral("dados além do fim do arquivo"));
    const QByteArrayView bytes = b.sliced(data, packed);
    try {
        if (method == 0)
            entry.data = bytes.toByteArray();
        else if (method == 8)
            entry.data = Inflater(bytes, qsizetype(size)).run();
        else
            throw Broken{QStringLiteral("método de compressão %1").arg(method)};
    } catch (const Broken& e) {
        throw fault(e.what);
    }
    // Inflater stops at too many bytes, so for deflated data this catches too few; for stored data
    // it catches both.
    if (entry.data.size() != qsizetype(size))
        throw fault(QStringLiteral("%1 bytes lidos de %2").arg(entry.data.size()).arg(size));
    if (crc32(entry.data) != crc)
        throw fault(QStringLiteral("CRC-32 não confere"));
    return entry;
}

} // namespace

ZipReadBack readZip(QByteArrayView archive)
{
    ZipReadBack r;
    try {
        const qsizetype end = endOfDirectory(archive);
        const std::uint32_t count = le16(archive, end + 10);
        qsizetype at = le32(archive, end + 16);
        if (count == 0)
            throw Broken{QStringLiteral("arquivo sem entradas")};
        // Entries appended before a failure stay in the result beside the fault.
        for (std::uint32_t i = 0; i < count; ++i)
            r.entries.append(readEntry(archive, at));
    } catch (const Broken& e) {
        r.fault = e.what;
    }
    return r;
}

QString spreadsheetFault(QByteArrayView archive)
{
    const ZipReadBack zip = readZip(archive);
    if (!zip.fault.isEmpty())
        return zip.fault;
    for (const ZipEntry& e : zip.entries) {
        if (!e.name.endsWith(QLatin1String(".xml")) && !e.name.endsWith(QLatin1String(".rels")))
            continue;
        QXmlStreamReader xml(e.data);
        // atEnd also turns true on an error, so the loop ends at the first one; a part cut before
        // its root element closes is such an error.
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError())
            return QStringLiteral("%1: XML inválido na linha %2 (%3)")
                .arg(e.name)
                .arg(xml.lineNumber())
                .arg(xml.errorString());
    }
    return {};
}

} // namespace volda::report
