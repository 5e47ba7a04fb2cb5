#include "platform/db/ConnectionParams.h"

namespace volda::db {

bool ConnectionParams::isRemote() const
{
    const QString db = database.trimmed();
    if (db.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive)
        || db.startsWith(QLatin1String("xnet://"), Qt::CaseInsensitive))
        return true;
    const qsizetype colon = db.indexOf(u':');
    if (colon <= 0)
        return false;
    // "C:\dados\x.fdb" is a local Windows path, not a server called C.
    if (colon == 1 && db.at(0).isLetter())
        return false;
    // A path separator before the colon means the colon belongs to the path
    // ("/dados/a:b.fdb"), except the port form "server/3050:path".
    const QString head = db.left(colon);
    if (head.contains(u'\\'))
        return false;
    const qsizetype slash = head.indexOf(u'/');
    if (slash == 0)
        return false;
    if (slash > 0) {
        bool portOk = false;
        head.mid(slash + 1).toInt(&portOk);
        return portOk || !head.mid(slash + 1).isEmpty();
    }
    return true;
}

} // namespace volda::db
