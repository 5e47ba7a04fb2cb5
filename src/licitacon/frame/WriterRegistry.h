#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "licitacon/frame/LicitaconWriter.h"

namespace volda::licitacon {

// One of the 22 LicitaCon files, in the run's fixed order.
struct WriterEntry {
    QString fileName;     // "PESSOAS.txt"
    QString caption;      // "1.1. PESSOAS "
    std::function<std::unique_ptr<LicitaconWriter>()> make;   // null: not built yet
    // Its records belong to a procurement or contract of the period; persons
    // and committees alone are nothing to send.
    bool ofProcurementOrContract = true;
};

// The 22 files in the order the run writes them.
const std::vector<WriterEntry>& writerTable();

// The writer of an entry; a file whose writer is not built yet gets one
// that writes its header line alone (the items file: nothing).
std::unique_ptr<LicitaconWriter> makeWriter(const WriterEntry& entry);

} // namespace volda::licitacon
