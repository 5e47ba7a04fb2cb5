#include "siapc/writers/CTA_OPER.h"

namespace volda::siapc {

void CTA_OPER::writeDetails(PadFile& file, RunContext&)
{
    file.markComplete();
}

} // namespace volda::siapc
