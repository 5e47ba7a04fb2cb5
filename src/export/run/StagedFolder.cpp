/*
 * Rebuilds, from one line of a run's record, the object that resolves that recorded switch. The
 * first field picks the kind, the count of fields tells how much was recorded, and a part that
 * does not read makes the whole line null.
 */
#include "export/run/StagedFolder.h"

#include "export/run/ListFolder.h"
#include "export/run/StagingCommon.h"
#include "export/run/SwapFolder.h"

namespace volda::exportrun {

std::unique_ptr<StagedFolder> StagedFolder::fromRecordFields(const QStringList& fields, const QString& id)
{
    using staging::FolderId;
    // An older record has no identities: its switch is told by the manifest.
    if (fields.size() < 3 || fields[1].isEmpty() || fields[2].isEmpty())
        return nullptr;
    if (fields[0] == u"troca" && (fields.size() == 3 || fields.size() == 6)) {
        auto f = std::make_unique<SwapFolder>(fields[1], fields[2], id);
        // The two folder identities and the manifest come together or not at all: four or five
        // fields were refused above.
        if (fields.size() == 6) {
            const FolderId court = FolderId::parse(fields[3]), staged = FolderId::parse(fields[4]);
            const Manifest set = Manifest::parse(fields[5].toUtf8());
            if (!court.valid() || !staged.valid() || !set.isOf(id))
                return nullptr;
            f->setRecorded(court, staged, set);
        }
        return f;
    }
    if (fields[0] == u"lista" && fields.size() >= 3 && fields.size() <= 5) {
        auto f = std::make_unique<ListFolder>(fields[1], fields[2], id);
        // Here the fields grow one at a time: four add the court folder's identity, five the sets
        // and mount point too.
        if (fields.size() >= 4) {
            const FolderId court = FolderId::parse(fields[3]);
            if (!court.valid())
                return nullptr;
            f->setCourtId(court);
        }
        if (fields.size() == 5) {
            const Manifest sets = Manifest::parse(fields[4].toUtf8());
            if (!sets.isOf(id))
                return nullptr;
            f->setContent(sets.fresh, sets.previous, sets.mountPoint);
        }
        return f;
    }
    return nullptr;
}

} // namespace volda::exportrun
