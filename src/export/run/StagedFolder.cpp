#include "export/run/StagedFolder.h"

#include "export/run/ListFolder.h"
#include "export/run/SwapFolder.h"

namespace volda::exportrun {

std::unique_ptr<StagedFolder> StagedFolder::fromRecordLine(const QString& line, const QString& id)
{
    const QStringList parts = line.split(u'\t');
    if (parts.size() != 3)
        return nullptr;
    if (parts[0] == u"troca")
        return std::make_unique<SwapFolder>(parts[1], parts[2], id);
    if (parts[0] == u"lista")
        return std::make_unique<ListFolder>(parts[1], parts[2], id);
    return nullptr;
}

} // namespace volda::exportrun
