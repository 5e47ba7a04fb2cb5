/*
 * Prepares a Firebird statement, sends bound values as an input message and decodes result rows
 * from raw message buffers. The constructor translates named parameters, prepares the text and
 * records each output column's type and offsets; execute() or open() then builds the input, and
 * next() moves to a row that the accessors decode on demand. The row pointer refers either to the
 * statement's own buffer or to a block fetched ahead on a second thread. That thread shares the
 * cursor and a mutex-guarded queue with the reader, so closing the cursor stops and joins it
 * first.
 */
#include "platform/db/Statement.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include <firebird/Interface.h>
#include <ibase.h>

#include "platform/db/Connection.h"
#include "platform/db/FbCharset.h"
#include "platform/db/FbStatus.h"
#include "platform/db/NamedParameters.h"
#include "platform/db/Transaction.h"

using namespace Firebird;

namespace volda::db {

namespace {

// Largest blob segment the API takes in one call.
constexpr unsigned kSegment = 32768;

// Where one output column lies in the row message and how to interpret it. describeOutput() fills
// these once, so reading a value needs no metadata call.
struct OutField {
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// Copies the bytes out rather than casting the pointer, which avoids alignment and aliasing
// problems in a raw buffer. The caller must pick a T that matches the field's type.
template <class T>
T readAt(const unsigned char* row, unsigned offset)
{
    T v;
    std::memcpy(&v, row + offset, sizeof v);
    return v;
}

template <class T>
void writeAt(std::vector<unsigned char>& buf, unsigned offset, T v)
{
    std::memcpy(buf.data() + offset, &v, sizeof v);
}

// The low byte of a charset id is the character set and the rest the collation, hence the mask.
// Text in OCTETS holds raw bytes and is reported as Blob. A scale below zero means decimal places:
// NUMERIC(10,2) has scale -2 and becomes Decimal, while scale 0 gives Integer.
FieldType fieldTypeOf(unsigned type, int subType, int scale, unsigned charsetId)
{
    switch (type) {
    case SQL_TEXT:
        return (charsetId & 0xFF) == charset::kOctets ? FieldType::Blob : FieldType::FixedText;
    case SQL_VARYING:
        return (charsetId & 0xFF) == charset::kOctets ? FieldType::Blob : FieldType::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return scale < 0 ? FieldType::Decimal : FieldType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Double;
    case SQL_TIMESTAMP:
        return FieldType::Timestamp;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_BLOB:
        return subType == 1 ? FieldType::Memo : FieldType::Blob;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    default:
        return FieldType::Text;
    }
}

// A Firebird date counts days from 17 November 1858 (Julian day 2400001) in
// the proleptic Gregorian calendar, as QDate does: no call into the client
// library for every date read.
QDate decodeDate(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + 2400001);
}

// Firebird counts fractions in ten-thousandths of a second, so 1234 becomes 123 ms and the last
// digit is dropped.
QTime decodeTime(ISC_TIME t)
{
    unsigned h = 0, mi = 0, s = 0, frac = 0;
    Connection::util()->decodeTime(t, &h, &mi, &s, &frac);
    return QTime(int(h), int(mi), int(s), int(frac / 10));
}

ISC_DATE encodeDate(const QDate& d)
{
    return Connection::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

// The inverse step: 123 ms is passed as 1230 ten-thousandths.
ISC_TIME encodeTime(const QTime& t)
{
    return Connection::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                          unsigned(t.second()), unsigned(t.msec()) * 10);
}

// The rows of a cursor fetched on a thread of their own, a block at a time,
// a few blocks ahead of the reader: the engine's work on the next rows runs
// while the caller works on these.
struct ReadAhead {
    static constexpr std::size_t kRows = 512;
    // Bounds the memory used: the fetching thread waits once this many full blocks are queued.
    static constexpr std::size_t kBlocks = 8;

    struct Block {
        std::vector<unsigned char> data;
        std::size_t rows = 0;
    };

    // Guards ready, spare, finished and error. current and at belong to the reading thread alone
    // and need no lock.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Block> ready;
    // Blocks the reader is done with, handed back so that their buffers are used again instead of
    // being allocated anew.
    std::vector<Block> spare;
    bool finished = false;            // no more blocks will come
    std::exception_ptr error;         // why, when the fetch failed
    // Atomic because the fetch loop also tests it between rows without holding the mutex.
    std::atomic<bool> stop{false};
    Block current;
    std::size_t at = 0;
    std::thread thread;
};

} // namespace

class StatementPrivate {
public:
    StatementPrivate(Transaction& t, const QString& text) : tr(t), sql(text) {}
    // The cursor goes first, which also joins the fetching thread, since both depend on the
    // statement. A successful free() gives up the interface itself; release() is needed only when
    // it fails.
    ~StatementPrivate()
    {
        closeCursor(false);
        if (inMeta)
            inMeta->release();
        if (outMeta)
            outMeta->release();
        if (stmt) {
            FbStatus st;
            stmt->free(&st);
            if (st.failed())
                stmt->release();
        }
    }

    // Stops the fetching thread before touching the cursor it uses. Without a cursor this does
    // nothing more and leaves hasRow as it is. The members are reset before the status is checked,
    // so the statement is already closed when a reported error is thrown; with report false the
    // error is dropped, as the destructor needs.
    void closeCursor(bool report)
    {
        stopReadAhead();
        if (!cursor)
            return;
        FbStatus st;
        cursor->close(&st);
        if (st.failed())
            cursor->release();
        cursor = nullptr;
        hasRow = false;
        if (report)
            st.check(sql);
    }

    void requireActive() const
    {
        // orphaned must be tested first: once it is set the tr reference may no longer be used,
        // and the short circuit keeps isActive() from being called on it.
        if (orphaned || !tr.isActive())
            throw DbError(QStringLiteral("Nenhuma transação ativa."), {}, 0, {}, sql);
    }

    void stopReadAhead()
    {
        if (!ahead)
            return;
        {
            // Setting stop under the mutex keeps the other thread from testing its wait condition
            // and then going to sleep after the notification has passed.
            const std::lock_guard lock(ahead->mutex);
            ahead->stop = true;
        }
        ahead->changed.notify_all();
        // Waits for a fetch already in progress to return; blocks not yet read are discarded with
        // the rest.
        if (ahead->thread.joinable())
            ahead->thread.join();
        ahead.reset();
        // The row may have pointed into a block that was just freed, so it goes back to the
        // statement's own buffer.
        row = outBuffer.data();
    }
    void fetchAhead();
    bool nextAhead();

    QByteArray readBlob(ISC_QUAD id) const;
    ISC_QUAD writeBlob(const QByteArray& data, int subType) const;
    void buildInput(IMessageMetadata*& meta, std::vector<unsigned char>& buffer);
    void describeOutput();
    Value decode(int column) const;
    QByteArrayView textBytes(const OutField& f) const;
    QString decodeText(const OutField& f) const;
    bool isNull(const OutField& f) const { return readAt<short>(row, f.nullOffset) != 0; }
    // The stored integer of a SMALLINT, INTEGER or BIGINT field, scaled or
    // not; nothing for other types.
    std::optional<std::int64_t> integerUnits(const OutField& f) const
    {
        switch (f.type) {
        case SQL_SHORT: return readAt<std::int16_t>(row, f.offset);
        case SQL_LONG: return readAt<std::int32_t>(row, f.offset);
        case SQL_INT64: return readAt<std::int64_t>(row, f.offset);
        default: return std::nullopt;
        }
    }

    Transaction& tr;
    QString sql;
    IStatement* stmt = nullptr;
    IMessageMetadata* inMeta = nullptr;
    IMessageMetadata* outMeta = nullptr;
    IResultSet* cursor = nullptr;
    // The fetches' status, made once: a status object per row costs more than
    // many a row's own work.
    std::optional<FbStatus> fetchStatus;
    unsigned type = 0;
    // One entry per placeholder, empty for a plain "?", and kept the same length as params.
    std::vector<QString> paramNames;
    std::vector<Value> params;
    std::vector<Column> columns;
    std::vector<std::pair<QString, int>> columnNames;   // spellings looked up
    std::vector<OutField> out;
    std::vector<unsigned char> outBuffer;
    const unsigned char* row = nullptr;   // the current row: outBuffer, or a block read ahead
    std::unique_ptr<ReadAhead> ahead;
    bool hasRow = false;
    bool orphaned = false;   // the Transaction object is gone
};


// Reads the whole blob into memory, segment by segment, within the statement's transaction.
QByteArray StatementPrivate::readBlob(ISC_QUAD id) const
{
    FbStatus st;
    ITransaction* tra = tr.handle();
    IBlob* blob = tr.connection().attachment()->openBlob(&st, tra, &id, 0, nullptr);
    st.check(sql);
    QByteArray data;
    std::vector<char> chunk(kSegment);
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st, kSegment, chunk.data(), &got);
        // RESULT_SEGMENT means the segment was larger than the buffer and more of it follows; the
        // bytes received are valid, so both results append. Any other result ends the loop, and
        // the status then tells the end of data from an error.
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
            data.append(chunk.data(), got);
        else
            break;
    }
    if (st.failed()) {
        DbError e = st.error(sql);
        blob->release();
        throw e;
    }
    // The data is complete by now, so a failed close only releases the handle and is not reported.
    blob->close(&st);
    if (st.failed())
        blob->release();
    return data;
}

// Creates a blob in the statement's transaction and returns the id that goes into the input
// message. Empty data still creates a blob, an empty one, which is different from Null.
ISC_QUAD StatementPrivate::writeBlob(const QByteArray& data, int subType) const
{
    FbStatus st;
    ISC_QUAD id{};
    // Text goes in the connection charset; the engine converts it to the
    // column's charset.
    const unsigned char bpbText[] = {isc_bpb_version1,
                                     isc_bpb_source_type, 1, 1,
                                     isc_bpb_source_interp, 1,
                                     static_cast<unsigned char>(tr.connection().charsetId()),
                                     isc_bpb_target_type, 1, 1};
    const bool text = subType == 1;
    IBlob* blob = tr.connection().attachment()->createBlob(
        &st, tr.handle(), &id, text ? unsigned(sizeof bpbText) : 0u, text ? bpbText : nullptr);
    st.check(sql);
    // Splits the data at the segment limit: 70000 bytes go out as 32768, 32768 and 4464.
    for (qsizetype pos = 0; pos < data.size(); pos += kSegment) {
        const unsigned n = unsigned(std::min<qsizetype>(kSegment, data.size() - pos));
        blob->putSegment(&st, n, data.constData() + pos);
        if (st.failed()) {
            // The error is taken before cancel(), which reuses the same status object.
            DbError e = st.error(sql);
            blob->cancel(&st);
            if (st.failed())
                blob->release();
            throw e;
        }
    }
    blob->close(&st);
    // Unlike in readBlob, a failed close is thrown, because the id must not be used for a blob
    // that was not completed.
    if (st.failed()) {
        DbError e = st.error(sql);
        blob->release();
        throw e;
    }
    return id;
}

// Works in two passes: the first describes each parameter by the type of its bound value rather
// than the column's, leaving conversion to the engine; the second writes the values at the offsets
// of the resulting layout. On success the caller owns meta and must release it. With no parameters
// meta stays null and the buffer is left untouched.
void StatementPrivate::buildInput(IMessageMetadata*& meta, std::vector<unsigned char>& buffer)
{
    meta = nullptr;
    if (!inMeta || params.empty())
        return;
    FbStatus st;
    IMetadataBuilder* b = inMeta->getBuilder(&st);
    st.check(sql);
    const unsigned cs = tr.connection().charsetId();
    std::vector<QByteArray> encoded(params.size());
    for (unsigned i = 0; i < params.size(); ++i) {
        const Value& v = params[i];
        // The lowest bit of a Firebird type code marks a nullable field; masking it leaves the
        // plain type for comparison.
        const unsigned described = inMeta->getType(&st, i) & ~1u;
        switch (v.kind()) {
        case Value::Kind::Null:
            // A Null keeps the type the server described; the second pass sets just its null flag.
            break;
        case Value::Kind::Int64:
            b->setType(&st, i, SQL_INT64);
            b->setLength(&st, i, 8);
            b->setScale(&st, i, 0);
            break;
        case Value::Kind::Decimal:
            b->setType(&st, i, SQL_INT64);
            b->setLength(&st, i, 8);
            // The value travels as a whole number plus a scale: 12.34 is sent as 1234 with scale
            // -2.
            b->setScale(&st, i, -v.toDecimal().scale());
            break;
        case Value::Kind::Double:
            b->setType(&st, i, SQL_DOUBLE);
            b->setLength(&st, i, 8);
            b->setScale(&st, i, 0);
            break;
        case Value::Kind::Bool:
            b->setType(&st, i, SQL_BOOLEAN);
            b->setLength(&st, i, 1);
            break;
        case Value::Kind::Date:
            b->setType(&st, i, SQL_TYPE_DATE);
            b->setLength(&st, i, 4);
            break;
        case Value::Kind::Time:
            b->setType(&st, i, SQL_TYPE_TIME);
            b->setLength(&st, i, 4);
            break;
        case Value::Kind::Timestamp:
            b->setType(&st, i, SQL_TIMESTAMP);
            b->setLength(&st, i, 8);
            break;
        case Value::Kind::Text:
        case Value::Kind::Bytes: {
            const bool bytes = v.kind() == Value::Kind::Bytes;
            // A blob parameter carries only an id in the message. The content is kept in encoded
            // and written as a blob in the second pass.
            if (described == SQL_BLOB) {
                b->setType(&st, i, SQL_BLOB);
                b->setLength(&st, i, sizeof(ISC_QUAD));
                encoded[i] = bytes ? v.toBytes() : tr.connection().encode(v.toString());
                break;
            }
            encoded[i] = bytes ? v.toBytes() : tr.connection().encode(v.toString());
            // The limit is in encoded bytes, not characters, so accented text in a multi-byte
            // charset reaches it sooner.
            if (encoded[i].size() > 32765)
                throw DbError(QStringLiteral("Texto longo demais para o parâmetro %1.").arg(i + 1), {}, 0,
                              {}, sql);
            b->setType(&st, i, SQL_VARYING);
            // An empty text still declares a length of 1; its real length of 0 is written with the
            // value below.
            b->setLength(&st, i, unsigned(std::max<qsizetype>(1, encoded[i].size())));
            // Marking byte values as OCTETS keeps the engine from treating them as text in the
            // connection charset.
            b->setCharSet(&st, i, bytes ? charset::kOctets : cs);
            break;
        }
        }
        if (st.failed()) {
            DbError e = st.error(sql);
            b->release();
            throw e;
        }
    }
    meta = b->getMetadata(&st);
    b->release();
    st.check(sql);

    // Offsets are read from the finished metadata, since the types and lengths set above determine
    // the message layout.
    const unsigned len = meta->getMessageLength(&st);
    buffer.assign(len, 0);
    for (unsigned i = 0; i < params.size(); ++i) {
        const Value& v = params[i];
        const unsigned off = meta->getOffset(&st, i);
        const unsigned nullOff = meta->getNullOffset(&st, i);
        const unsigned type = meta->getType(&st, i) & ~1u;
        // Firebird's null indicator: -1 for null, 0 for a value.
        const short isNull = v.isNull() ? -1 : 0;
        writeAt<short>(buffer, nullOff, isNull);
        if (v.isNull())
            continue;
        switch (type) {
        case SQL_INT64:
            writeAt<std::int64_t>(buffer, off, v.kind() == Value::Kind::Decimal ? v.toDecimal().units()
                                                                                 : v.toInt64());
            break;
        case SQL_DOUBLE:
            writeAt<double>(buffer, off, v.toDouble());
            break;
        case SQL_BOOLEAN:
            writeAt<unsigned char>(buffer, off, v.toBool() ? 1 : 0);
            break;
        case SQL_TYPE_DATE:
            writeAt<ISC_DATE>(buffer, off, encodeDate(v.toDate()));
            break;
        case SQL_TYPE_TIME:
            writeAt<ISC_TIME>(buffer, off, encodeTime(v.toTime()));
            break;
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
            writeAt<ISC_TIMESTAMP>(buffer, off, ts);
            break;
        }
        case SQL_VARYING: {
            const QByteArray& bytes = encoded[i];
            // A VARYING field is a two-byte length followed by the bytes: "abc" is written as 3
            // and then the three characters, starting at off + 2.
            writeAt<unsigned short>(buffer, off, static_cast<unsigned short>(bytes.size()));
            std::memcpy(buffer.data() + off + 2, bytes.constData(), size_t(bytes.size()));
            break;
        }
        case SQL_BLOB: {
            // The subtype comes from the server's own description and decides whether the content
            // is sent as text with a charset conversion or as plain bytes.
            const int sub = inMeta->getSubType(&st, i);
            writeAt<ISC_QUAD>(buffer, off, writeBlob(encoded[i], sub));
            break;
        }
        default:
            break;
        }
    }
    if (st.failed()) {
        DbError e = st.error(sql);
        meta->release();
        meta = nullptr;
        throw e;
    }
}

// Turns one column of the current row into a Value, Null when the indicator is set. Callers check
// the column index and the presence of a row through requireRow() first.
Value StatementPrivate::decode(int column) const
{
    const OutField& f = out[size_t(column)];
    if (readAt<short>(row, f.nullOffset) != 0)
        return {};
    const unsigned off = f.offset;
    // Firebird scales are negative powers of ten: units 1234 with scale -2 give two decimals,
    // 12.34. With scale 2, units 5 give 500.
    const int decimals = -f.scale;
    auto integer = [&](std::int64_t units) -> Value {
        if (decimals > 0)
            return volda::Decimal::fromScaled(units, decimals);
        if (decimals < 0) {
            // Positive scale (rare): multiply out exactly.
            volda::Decimal d = volda::Decimal::fromInt(units);
            for (int i = 0; i < -decimals; ++i)
                d = d * volda::Decimal::fromInt(10);
            return d.truncated();
        }
        return units;
    };
    if (const auto units = integerUnits(f))
        return integer(*units);
    switch (f.type) {
    case SQL_FLOAT:
        return double(readAt<float>(row, off));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return readAt<double>(row, off);
    case SQL_BOOLEAN:
        return readAt<unsigned char>(row, off) != 0;
    case SQL_TYPE_DATE:
        return decodeDate(readAt<ISC_DATE>(row, off));
    case SQL_TYPE_TIME:
        return decodeTime(readAt<ISC_TIME>(row, off));
    case SQL_TIMESTAMP: {
        const auto ts = readAt<ISC_TIMESTAMP>(row, off);
        // A TIMESTAMP carries no time zone. Labelling it UTC keeps daylight-saving rules of the
        // local zone from altering the stored clock time.
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time), Qt::UTC);
    }
    case SQL_TEXT:
    case SQL_VARYING:
        if ((f.charset & 0xFF) == charset::kOctets)
            return textBytes(f).toByteArray();
        return decodeText(f);
    case SQL_BLOB: {
        // The row holds just the blob's id, so each decode of such a column opens and reads the
        // blob again.
        const QByteArray data = readBlob(readAt<ISC_QUAD>(row, off));
        if (f.subType == 1)
            return tr.connection().decode(data);
        return data;
    }
    default:
        throw DbError(QStringLiteral("Tipo de coluna não suportado (%1).").arg(f.type), {}, 0, {}, sql);
    }
}

// Returns a view into the current row, not a copy; it is valid only while that row's buffer is
// unchanged. A VARYING field gives its stored length, a fixed one its full declared length with
// the padding included.
QByteArrayView StatementPrivate::textBytes(const OutField& f) const
{
    const char* p = reinterpret_cast<const char*>(row) + f.offset;
    if (f.type == SQL_VARYING)
        return QByteArrayView(p + 2, qsizetype(readAt<unsigned short>(row, f.offset)));
    return QByteArrayView(p, qsizetype(f.length));
}

QString StatementPrivate::decodeText(const OutField& f) const
{
    QString s = charset::decode(f.charset, textBytes(f));
    // Multi-byte charsets pad CHAR to its byte length: keep the
    // column's own character count.
    if (f.type == SQL_TEXT) {
        // With four bytes per character, a CHAR(3) field is 12 bytes long: "abc" arrives followed
        // by nine blanks, decodes to 12 characters and is cut back to 3.
        const int chars = int(f.length) / charset::bytesPerChar(f.charset);
        if (s.size() > chars)
            s.truncate(chars);
    }
    return s;
}

// Offsets, lengths and charsets of the output message, and its buffer.
void StatementPrivate::describeOutput()
{
    FbStatus st;
    const unsigned count = outMeta->getCount(&st);
    out.assign(count, OutField());
    outBuffer.assign(outMeta->getMessageLength(&st), 0);
    // Must follow the assign() above, which may move the buffer.
    row = outBuffer.data();
    for (unsigned i = 0; i < count; ++i) {
        OutField& f = out[i];
        f.type = outMeta->getType(&st, i) & ~1u;
        f.subType = outMeta->getSubType(&st, i);
        f.length = outMeta->getLength(&st, i);
        f.scale = outMeta->getScale(&st, i);
        f.charset = outMeta->getCharSet(&st, i);
        f.offset = outMeta->getOffset(&st, i);
        f.nullOffset = outMeta->getNullOffset(&st, i);
    }
    st.check(sql);
}

// Prepares the statement in the given transaction, which must be active. The server sees the
// translated text, while sql() and error messages keep the original with its names.
Statement::Statement(Transaction& tr, const QString& sql)
    : d(std::make_unique<StatementPrivate>(tr, sql))
{
    d->requireActive();
    const NamedParameters parsed = NamedParameters::parse(sql);
    Connection& conn = tr.connection();
    const QByteArray text = conn.encode(parsed.sql);
    FbStatus st;
    d->stmt = conn.attachment()->prepare(&st, tr.handle(), unsigned(text.size()), text.constData(),
                                         unsigned(conn.params().dialect),
                                         IStatement::PREPARE_PREFETCH_METADATA);
    st.check(sql);
    d->type = d->stmt->getType(&st);
    d->inMeta = d->stmt->getInputMetadata(&st);
    st.check(sql);
    d->outMeta = d->stmt->getOutputMetadata(&st);
    st.check(sql);

    const unsigned inCount = d->inMeta->getCount(&st);
    d->params.assign(inCount, Value());
    d->paramNames = parsed.names;
    // The server's count decides: surplus names are cut and absent ones become empty, so binding
    // by name can use the same index in params.
    d->paramNames.resize(inCount);

    d->describeOutput();
    for (unsigned i = 0; i < d->out.size(); ++i) {
        const OutField& f = d->out[i];
        Column c;
        c.name = QString::fromUtf8(d->outMeta->getAlias(&st, i));
        c.field = QString::fromUtf8(d->outMeta->getField(&st, i));
        c.relation = QString::fromUtf8(d->outMeta->getRelation(&st, i));
        c.type = fieldTypeOf(f.type, f.subType, f.scale, f.charset);
        c.scale = f.scale < 0 ? -f.scale : 0;
        // The length is in bytes, the column size in characters: 40 bytes at four bytes per
        // character give a size of 10.
        if (f.type == SQL_TEXT || f.type == SQL_VARYING)
            c.size = int(f.length) / charset::bytesPerChar(f.charset);
        c.required = !d->outMeta->isNullable(&st, i);
        d->columns.push_back(c);
    }
    st.check(sql);
    // Registered last, once nothing else can fail in preparation; an exception before this point
    // leaves no pointer to a half-built statement in the transaction.
    tr.attachStatement(this);
}

Statement::~Statement()
{
    if (!d->orphaned)
        d->tr.detachStatement(this);
}

// Detaches the statement from its transaction: the cursor is closed without reporting errors, and
// from then on execute() and open() throw and the destructor no longer calls detachStatement().
void Statement::forgetTransaction()
{
    d->closeCursor(false);
    d->hasRow = false;
    d->orphaned = true;
}

const QString& Statement::sql() const
{
    return d->sql;
}

Transaction& Statement::transaction() const
{
    return d->tr;
}

int Statement::parameterCount() const
{
    return int(d->params.size());
}

// Distinct names in order of first appearance; plain "?" placeholders are left out, so this list
// can be shorter than parameterCount().
QStringList Statement::parameterNames() const
{
    QStringList names;
    for (const QString& n : d->paramNames)
        if (!n.isEmpty() && !names.contains(n))
            names << n;
    return names;
}

// The index is zero-based and counts placeholders, not names: in "A = :X OR B = :X" positions 0
// and 1 are bound separately.
Statement& Statement::bind(int index, const Value& value)
{
    if (index < 0 || size_t(index) >= d->params.size())
        throw DbError(QStringLiteral("Parâmetro %1 inexistente.").arg(index), {}, 0, {}, d->sql);
    d->params[size_t(index)] = value;
    return *this;
}

// Sets every placeholder with this name, ignoring case and one leading colon, so "id" and ":ID"
// are the same. An unknown name throws.
Statement& Statement::bind(const QString& name, const Value& value)
{
    QString key = name.toUpper();
    if (key.startsWith(u':'))
        key.remove(0, 1);
    bool found = false;
    for (size_t i = 0; i < d->paramNames.size(); ++i) {
        if (d->paramNames[i] == key) {
            d->params[i] = value;
            found = true;
        }
    }
    if (!found)
        throw DbError(QStringLiteral("Parâmetro %1 inexistente.").arg(name), {}, 0, {}, d->sql);
    return *this;
}

// Parameters without a value are sent as Null, which is also their state after construction.
void Statement::clearBindings()
{
    for (Value& v : d->params)
        v = Value();
}

// Runs the statement once and returns the number of affected records, or 0 for a select. Output,
// if there is any, can be read right away without calling next().
std::int64_t Statement::execute()
{
    d->closeCursor(true);
    d->requireActive();
    if (d->type == isc_info_sql_stmt_select) {
        // Reads the first row, as a singleton select.
        open();
        const bool got = next();
        if (got) {
            // Closing the cursor clears hasRow, so the row is saved and then made current again
            // for the accessors. When there was no row, next() has already closed the cursor.
            const std::vector<unsigned char> kept = d->outBuffer;
            d->closeCursor(true);
            d->outBuffer = kept;
            d->row = d->outBuffer.data();
            d->hasRow = true;
        }
        return 0;
    }
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buffer;
    d->buildInput(meta, buffer);
    FbStatus st;
    const unsigned outCount = d->out.size();
    d->stmt->execute(&st, d->tr.handle(), meta ? meta : (d->params.empty() ? nullptr : d->inMeta),
                     buffer.empty() ? nullptr : buffer.data(), outCount ? d->outMeta : nullptr,
                     outCount ? d->outBuffer.data() : nullptr);
    // Released before the status is checked, so a failed execution does not leak the metadata.
    if (meta)
        meta->release();
    st.check(d->sql);
    // Statements such as INSERT ... RETURNING deliver their output in this same call, so a row is
    // current as soon as it succeeds.
    d->hasRow = outCount > 0;
    const ISC_UINT64 affected = d->stmt->getAffectedRecords(&st);
    st.check(d->sql);
    return std::int64_t(affected);
}

// Closes any earlier cursor, sends the bound values and leaves the position before the first row;
// next() must be called before reading. Later bind() calls take effect at the next open() or
// execute().
void Statement::open()
{
    d->closeCursor(true);
    d->requireActive();
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buffer;
    d->buildInput(meta, buffer);
    FbStatus st;
    d->cursor = d->stmt->openCursor(&st, d->tr.handle(),
                                    meta ? meta : (d->params.empty() ? nullptr : d->inMeta),
                                    buffer.empty() ? nullptr : buffer.data(), d->outMeta, 0);
    if (meta)
        meta->release();
    st.check(d->sql);
    d->hasRow = false;
}

void Statement::openReadAhead()
{
    open();
    // Must be set before the thread starts, because fetchAhead() uses it at once. From here until
    // the thread is joined, fetching from the cursor is that thread's job.
    d->ahead = std::make_unique<ReadAhead>();
    d->ahead->thread = std::thread([p = d.get()] { p->fetchAhead(); });
}

// Body of the fetching thread: fills a block without holding the lock, queues it, and repeats
// until the rows end, a fetch fails or stop is set.
void StatementPrivate::fetchAhead()
{
    ReadAhead& a = *ahead;
    const std::size_t length = outBuffer.size();
    // A status object of its own, since the reading thread may be using others at the same time.
    FbStatus st;
    for (;;) {
        ReadAhead::Block block;
        {
            std::unique_lock lock(a.mutex);
            // Sleeps while the queue is full, so a slow reader limits how far ahead the fetch
            // runs.
            a.changed.wait(lock, [&] { return a.stop || a.ready.size() < ReadAhead::kBlocks; });
            if (a.stop)
                return;
            if (!a.spare.empty()) {
                block = std::move(a.spare.back());
                a.spare.pop_back();
            }
        }
        block.rows = 0;
        bool end = false;
        std::exception_ptr error;
        try {
            block.data.resize(ReadAhead::kRows * length);
            // Testing stop for each row means that closing waits for at most the fetch in
            // progress, not for a whole block.
            while (block.rows < ReadAhead::kRows && !a.stop) {
                st.clear();
                const int rc = cursor->fetchNext(st.get(), block.data.data() + block.rows * length);
                st.check(sql);
                if (rc != IStatus::RESULT_OK) {
                    end = true;
                    break;
                }
                ++block.rows;
            }
        } catch (...) {
            // An exception leaving a thread function would terminate the program, so it is kept
            // here and rethrown by nextAhead() on the reader's thread.
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(a.mutex);
            // Rows fetched before the end or an error are queued first. 1000 rows arrive as blocks
            // of 512 and 488; with 1024, two full blocks are followed by an empty one that is not
            // queued and just sets finished.
            if (block.rows > 0)
                a.ready.push_back(std::move(block));
            if (end || error) {
                a.finished = true;
                a.error = error;
            }
        }
        a.changed.notify_all();
        if (end || error)
            return;
    }
}

// Moves the reader to the next prefetched row, waiting for the fetching thread when no block is
// ready. It returns false at the end and rethrows a failed fetch once the rows before it have been
// read.
bool StatementPrivate::nextAhead()
{
    ReadAhead& a = *ahead;
    // Within a block no lock is needed, because the current block belongs to the reader. hasRow is
    // false before the first row, which sends that call on to the queue.
    if (hasRow && a.at + 1 < a.current.rows) {
        ++a.at;
        row = a.current.data.data() + a.at * outBuffer.size();
        return true;
    }
    std::exception_ptr error;
    {
        std::unique_lock lock(a.mutex);
        if (a.current.rows > 0) {
            // The used block goes back for reuse. Its row count is zeroed so that it cannot be
            // handed back a second time if no further block arrives.
            a.current.rows = 0;
            a.spare.push_back(std::move(a.current));
        }
        a.changed.wait(lock, [&] { return !a.ready.empty() || a.finished; });
        // Queued blocks are checked before finished and error, so no row read ahead of a failure
        // is lost.
        if (!a.ready.empty()) {
            a.current = std::move(a.ready.front());
            a.ready.pop_front();
            a.at = 0;
            row = a.current.data.data();
            hasRow = true;
            lock.unlock();
            // A queue slot and a spare block are now free; this wakes the fetching thread if it
            // was waiting for room.
            a.changed.notify_all();
            return true;
        }
        // Copied to a local because stopReadAhead() below destroys the shared state that holds it.
        error = a.error;
    }
    hasRow = false;
    if (error) {
        // The cursor stays as a failed fetch leaves it, to be closed as the
        // caller closes it.
        stopReadAhead();
        std::rethrow_exception(error);
    }
    // Reaching the end closes the cursor, so a further next() throws instead of returning false
    // again.
    closeCursor(true);
    return false;
}

// Advances to the next row, from the prefetched blocks when read-ahead is on and otherwise by a
// direct fetch into outBuffer, which overwrites the previous row.
bool Statement::next()
{
    if (!d->cursor)
        throw DbError(QStringLiteral("Consulta não está aberta."), {}, 0, {}, d->sql);
    if (d->ahead)
        return d->nextAhead();
    if (!d->fetchStatus)
        d->fetchStatus.emplace();
    FbStatus& st = *d->fetchStatus;
    // The status object is kept between calls and has to be cleared of the previous fetch's
    // result.
    st.clear();
    const int rc = d->cursor->fetchNext(st.get(), d->outBuffer.data());
    st.check(d->sql);
    if (rc == IStatus::RESULT_OK) {
        d->hasRow = true;
        return true;
    }
    d->closeCursor(true);
    return false;
}

bool Statement::isOpen() const
{
    return d->cursor != nullptr;
}

// Closes the cursor and throws if the server reports an error; dropCursor() does the same but
// ignores the error.
void Statement::close()
{
    d->closeCursor(true);
}

void Statement::dropCursor()
{
    d->closeCursor(false);
}

const std::vector<Column>& Statement::columns() const
{
    return d->columns;
}

int Statement::columnIndex(const QString& name) const
{
    // Writers read columns by name row after row: each spelling is looked
    // up case-blind once, then found by an exact compare.
    for (const auto& [spelling, index] : d->columnNames)
        if (spelling == name)
            return index;
    int found = -1;
    // When two columns share an alias, the first one is found.
    for (size_t i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            found = int(i);
            break;
        }
    // Misses are remembered too, as -1. The entries stay valid because the columns do not change
    // after construction.
    d->columnNames.emplace_back(name, found);
    return found;
}

int Statement::requireColumn(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Coluna %1 não encontrada.").arg(name), {}, 0, {}, d->sql);
    return i;
}

// Guard shared by the accessors: the column must exist and a row must be current, otherwise a
// DbError is thrown.
void Statement::requireRow(int column) const
{
    if (column < 0 || size_t(column) >= d->out.size())
        throw DbError(QStringLiteral("Coluna %1 inexistente.").arg(column), {}, 0, {}, d->sql);
    if (!d->hasRow)
        throw DbError(QStringLiteral("Nenhuma linha corrente."), {}, 0, {}, d->sql);
}

bool Statement::isNull(int column) const
{
    requireRow(column);
    return d->isNull(d->out[size_t(column)]);
}

bool Statement::isNull(const QString& column) const
{
    return isNull(requireColumn(column));
}

Value Statement::value(int column) const
{
    requireRow(column);
    return d->decode(column);
}

// The accessors below give what value(column).toX() gives, without a Value
// for the column types they read most.
QString Statement::text(int column) const
{
    requireRow(column);
    const OutField& f = d->out[size_t(column)];
    // Text columns are decoded directly, with Null as a null QString; byte strings and all other
    // types go through a Value.
    if ((f.type == SQL_TEXT || f.type == SQL_VARYING) && (f.charset & 0xFF) != charset::kOctets)
        return d->isNull(f) ? QString() : d->decodeText(f);
    return d->decode(column).toString();
}

std::int64_t Statement::int64(int column) const
{
    requireRow(column);
    const OutField& f = d->out[size_t(column)];
    // The stored integer is the value itself only at scale 0; a NUMERIC(10,2) holding 1234 means
    // 12.34 and takes the conversion below.
    if (f.scale == 0)
        if (const auto units = d->integerUnits(f))
            return d->isNull(f) ? 0 : *units;
    return d->decode(column).toInt64();
}

volda::Decimal Statement::decimal(int column) const
{
    requireRow(column);
    const OutField& f = d->out[size_t(column)];
    // Scaled integers are exact already: units 1234 with scale -2 become 12.34 directly. Other
    // types are converted, and a value that does not fit throws.
    if (f.scale < 0)
        if (const auto units = d->integerUnits(f))
            return d->isNull(f) ? volda::Decimal() : volda::Decimal::fromScaled(*units, -f.scale);
    const Value v = d->decode(column);
    bool ok = true;
    const volda::Decimal r = v.toDecimal(&ok);
    if (!ok)
        throwNotDecimal(column, v);
    return r;
}

// Converts to the requested scale through a Value whatever the column type, and throws when the
// conversion reports failure.
volda::Decimal Statement::decimal(int column, int scale) const
{
    requireRow(column);
    const Value v = d->decode(column);
    bool ok = true;
    const volda::Decimal r = v.toDecimal(scale, &ok);
    if (!ok)
        throwNotDecimal(column, v);
    return r;
}

void Statement::throwNotDecimal(int column, const Value& v) const
{
    throw DbError(QStringLiteral("O valor da coluna %1 não é um número ou é grande demais para um valor exato: %2.")
                      .arg(d->columns[size_t(column)].name, v.toString()),
                  {}, 0, {}, d->sql);
}

QDate Statement::date(int column) const
{
    requireRow(column);
    const OutField& f = d->out[size_t(column)];
    // A DATE is read directly and Null gives an invalid QDate; other types, such as TIMESTAMP, are
    // converted through a Value.
    if (f.type == SQL_TYPE_DATE)
        return d->isNull(f) ? QDate() : decodeDate(readAt<ISC_DATE>(d->row, f.offset));
    return d->decode(column).toDate();
}

// The raw bytes in the column's own charset, without a copy. The view refers to the current row,
// so use it before moving on or closing; fixed-length columns keep their padding, and Null gives
// an empty view.
QByteArrayView Statement::textBytes(int column) const
{
    requireRow(column);
    const OutField& f = d->out[size_t(column)];
    if (f.type != SQL_TEXT && f.type != SQL_VARYING)
        throw DbError(QStringLiteral("Coluna %1 não é de texto.").arg(column), {}, 0, {}, d->sql);
    return d->isNull(f) ? QByteArrayView() : d->textBytes(f);
}

Value Statement::value(const QString& column) const
{
    return value(requireColumn(column));
}

// Decodes the whole current row in column order, which includes reading each non-null blob column
// in full.
std::vector<Value> Statement::values() const
{
    std::vector<Value> row;
    row.reserve(d->out.size());
    for (size_t i = 0; i < d->out.size(); ++i)
        row.push_back(value(int(i)));
    return row;
}

} // namespace volda::db
