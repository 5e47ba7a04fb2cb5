/*
 * Wraps one Firebird status object and turns a failed call into a DbError. An API call fills the
 * wrapper, check() tests its error flag, and errorFromVector() walks the raw vector twice, once
 * for the numeric codes and once for the readable messages.
 */
#include "platform/db/FbStatus.h"

#include <ibase.h>

#include <QStringList>

#include "platform/db/Connection.h"

namespace volda::db {

FbStatus::FbStatus()
    : m_status(Connection::master()->getStatus()), m_wrapper(m_status)
{
}

FbStatus::~FbStatus()
{
    m_status->dispose();
}

bool FbStatus::failed() const
{
    return (const_cast<Firebird::CheckStatusWrapper&>(m_wrapper).getState()
            & Firebird::IStatus::STATE_ERRORS) != 0;
}

void FbStatus::check(const QString& sql)
{
    if (failed()) {
        // Built before init(), which wipes the vector the error is read from.
        DbError e = error(sql);
        m_wrapper.init();
        throw e;
    }
}

DbError FbStatus::error(const QString& sql) const
{
    return errorFromVector(const_cast<Firebird::CheckStatusWrapper&>(m_wrapper).getErrors(), sql);
}

DbError FbStatus::errorFromVector(const ISC_STATUS* vector, const QString& sql)
{
    std::vector<long> codes;
    std::vector<long> systemErrors;
    // The vector is a run of tagged arguments. A tag is followed by one value, except a counted
    // string, which has two (length and pointer); skipping just one would take the pointer for the
    // next tag.
    for (const ISC_STATUS* p = vector; p && *p != isc_arg_end;) {
        const ISC_STATUS arg = *p++;
        if (arg == isc_arg_gds)
            codes.push_back(long(*p++));
        else if (arg == isc_arg_unix || arg == isc_arg_win32)
            systemErrors.push_back(long(*p++));
        else if (arg == isc_arg_cstring)
            p += 2;
        else
            ++p;
    }

    // Messages are ASCII or the server's text in the connection charset;
    // UTF-8 is the usual case and keeps ASCII intact either way.
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS* cursor = vector;
    while (cursor && fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines << QString::fromUtf8(buffer);

    const int sqlCode = vector ? int(isc_sqlcode(vector)) : 0;
    // Five SQLSTATE characters and the terminator.
    char state[6] = {};
    if (vector)
        fb_sqlstate(state, vector);
    DbError e(lines.join(u'\n'), std::move(codes), sqlCode, QString::fromLatin1(state), sql);
    e.withSystemErrors(std::move(systemErrors));
    return e;
}

} // namespace volda::db
