#include "platform/db/Connection.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include "platform/db/FbCharset.h"
#include "platform/db/FbStatus.h"
#include "platform/db/Transaction.h"

using namespace Firebird;

namespace volda::db {

namespace {

// Builds the attachment parameter block.
class Dpb {
public:
    Dpb()
    {
        m_builder = Connection::util()->getXpbBuilder(&m_status, IXpbBuilder::DPB, nullptr, 0);
        m_status.check();
    }
    ~Dpb() { m_builder->dispose(); }

    void str(unsigned char tag, const QByteArray& value)
    {
        m_builder->insertString(&m_status, tag, value.constData());
        m_status.check();
    }
    void num(unsigned char tag, int value)
    {
        m_builder->insertInt(&m_status, tag, value);
        m_status.check();
    }
    unsigned length()
    {
        const unsigned n = m_builder->getBufferLength(&m_status);
        m_status.check();
        return n;
    }
    const unsigned char* buffer()
    {
        const unsigned char* b = m_builder->getBuffer(&m_status);
        m_status.check();
        return b;
    }

private:
    FbStatus m_status;
    IXpbBuilder* m_builder = nullptr;
};

} // namespace

Connection::Connection(ConnectionParams params) : m_params(std::move(params)) {}

Connection::~Connection()
{
    if (m_attachment) {
        FbStatus st;
        m_attachment->detach(&st);
        if (st.failed()) {
            // Detach refused (e.g. a transaction left open by a statement
            // that escaped its scope): drop the handle, the engine cleans up.
            st.clear();
            m_attachment->release();
        }
        m_attachment = nullptr;
    }
}

IMaster* Connection::master()
{
    static IMaster* const m = fb_get_master_interface();
    return m;
}

IUtil* Connection::util()
{
    return master()->getUtilInterface();
}

std::unique_ptr<Connection> Connection::open(const ConnectionParams& params)
{
    std::unique_ptr<Connection> c(new Connection(params));
    c->attach(false, 0, {});
    return c;
}

std::unique_ptr<Connection> Connection::createDatabase(const ConnectionParams& params, int pageSize,
                                                       const QString& defaultCharset, bool forcedWrites)
{
    std::unique_ptr<Connection> c(new Connection(params));
    c->attach(true, pageSize, defaultCharset, forcedWrites);
    return c;
}

void Connection::attach(bool create, int pageSize, const QString& defaultCharset, bool forcedWrites)
{
    const auto id = charset::idOf(m_params.charset);
    if (!id)
        throw DbError(QStringLiteral("Conjunto de caracteres de conexão não suportado: %1")
                          .arg(m_params.charset));
    m_charsetId = *id;

    Dpb dpb;
    dpb.num(isc_dpb_utf8_filename, 1);
    dpb.str(isc_dpb_user_name, m_params.user.toUtf8());
    dpb.str(isc_dpb_password, m_params.password.toUtf8());
    if (!m_params.role.isEmpty())
        dpb.str(isc_dpb_sql_role_name, m_params.role.toUtf8());
    dpb.str(isc_dpb_lc_ctype, m_params.charset.trimmed().toUpper().toLatin1());
    dpb.num(isc_dpb_sql_dialect, m_params.dialect);
    if (m_params.isRemote()) {
        if (m_params.connectTimeoutSeconds > 0)
            dpb.num(isc_dpb_connect_timeout, m_params.connectTimeoutSeconds);
        if (m_params.keepAliveSeconds > 0)
            dpb.num(isc_dpb_dummy_packet_interval, m_params.keepAliveSeconds);
    } else if (m_params.embeddedCachePages > 0) {
        // Same form as a line of firebird.conf; the engine in this process
        // applies it to the database's cache on the first attachment.
        dpb.str(isc_dpb_config,
                QByteArrayLiteral("DefaultDbCachePages = ") + QByteArray::number(m_params.embeddedCachePages));
    }
    if (create) {
        dpb.num(isc_dpb_page_size, pageSize);
        dpb.num(isc_dpb_set_db_sql_dialect, m_params.dialect);
        if (!defaultCharset.isEmpty())
            dpb.str(isc_dpb_set_db_charset, defaultCharset.trimmed().toUpper().toLatin1());
        if (!forcedWrites)
            dpb.num(isc_dpb_force_write, 0);
    }

    const QByteArray path = m_params.database.trimmed().toUtf8();
    IProvider* provider = master()->getDispatcher();
    FbStatus st;
    IAttachment* att = create
        ? provider->createDatabase(&st, path.constData(), dpb.length(), dpb.buffer())
        : provider->attachDatabase(&st, path.constData(), dpb.length(), dpb.buffer());
    const bool failed = st.failed();
    DbError err = failed ? st.error() : DbError(QString());
    provider->release();
    if (failed)
        throw err.withContext(m_params.database);
    m_attachment = att;
}

void Connection::close()
{
    if (!m_attachment)
        return;
    FbStatus st;
    m_attachment->detach(&st);
    st.check();
    m_attachment = nullptr;   // detach released the interface
}

void Connection::reconnect()
{
    if (m_attachment) {
        FbStatus st;
        m_attachment->detach(&st);
        if (st.failed())
            m_attachment->release();   // a lost connection cannot detach cleanly
        m_attachment = nullptr;
    }
    attach(false, 0, {});
}

void Connection::ping()
{
    if (!m_attachment)
        throw DbError(QStringLiteral("Conexão com o banco de dados não está aberta."));
    FbStatus st;
    m_attachment->ping(&st);
    st.check();
}

bool Connection::isAlive()
{
    try {
        ping();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

bool Connection::cancelRunning() noexcept
{
    IAttachment* const attachment = m_attachment;
    if (!attachment)
        return false;
    FbStatus st;
    attachment->cancelOperation(&st, fb_cancel_raise);
    const bool done = !st.failed();
    st.clear();
    return done;
}

void Connection::executeImmediate(const QString& sql)
{
    Transaction tr(*this);
    FbStatus st;
    const QByteArray bytes = encode(sql);
    m_attachment->execute(&st, tr.handle(), unsigned(bytes.size()), bytes.constData(),
                          unsigned(m_params.dialect), nullptr, nullptr, nullptr, nullptr);
    st.check(sql);
    tr.commit();
}

QByteArray Connection::encode(QStringView text) const
{
    return charset::encode(m_charsetId, text);
}

QString Connection::decode(QByteArrayView bytes) const
{
    return charset::decode(m_charsetId, bytes);
}

} // namespace volda::db
