#pragma once

#include <QString>

namespace volda::platform {

// Called first thing in main, before the application object: Qt keeps its
// per-user runtime files in XDG_RUNTIME_DIR and, where a console session
// has none (a headless run, a service), makes one up itself after an
// English warning on stderr that the user cannot act on. The program gives
// it a private folder first: volda-runtime-<uid> in the temporary folder,
// owned by the user and closed to others (0700). Where the temporary
// folder is not a folder (TMPDIR naming a file) or that name is taken by
// something not the user's own folder (a link, a file, another user's
// folder, all left alone), the same name in /tmp is tried, and last a
// fresh folder volda-runtime-<uid>-XXXXXX. Returns the folder set, empty
// when XDG_RUNTIME_DIR was already set or no folder could be made.
QString PreparaPastaExecucao();

} // namespace volda::platform
