#pragma once

#include <QString>

namespace volda::platform {

// Called first thing in main, before the application object: Qt keeps its
// per-user runtime files in XDG_RUNTIME_DIR and, where a console session
// has none (a headless run, a service), makes one up itself after an
// English warning on stderr that the user cannot act on. The program gives
// it a private folder first: volda-runtime-<uid> in the temporary folder,
// owned by the user and closed to others (0700). A folder of that name that
// is not the user's own, or not a folder, is left alone and Qt then warns
// as before, so a real fault still shows. Returns the folder set, empty
// when XDG_RUNTIME_DIR was already set or none could be given.
QString PreparaPastaExecucao();

} // namespace volda::platform
