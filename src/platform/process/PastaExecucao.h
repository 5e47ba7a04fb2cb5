#pragma once

#include <QString>
#include <QStringList>

namespace volda::platform {

// Called first thing in main, before the application object: Qt keeps its
// per-user runtime files in XDG_RUNTIME_DIR and, where a console session
// has none or names one it cannot use (missing, not a folder, a link,
// another user's, open to others: anything but the user's own folder with
// mode 0700, which is how Qt checks it), makes one up itself after an
// English warning on stderr that the user cannot act on. The program gives
// it a private folder first: volda-runtime-<uid> in the temporary folder,
// owned by the user and closed to others (0700), the same folder for every
// run. Where the temporary folder is not a folder (TMPDIR naming a file) or
// that name is taken by something not the user's own folder (a link, a
// file, another user's folder, all left alone), the same name in /tmp is
// tried, and last a fresh folder volda-runtime-<uid>-XXXXXX, which this
// process removes when it exits (when still empty). What XDG_RUNTIME_DIR
// named is left as it was. Returns the folder set, empty when
// XDG_RUNTIME_DIR already names a usable folder or no folder could be made.
QString PreparaPastaExecucao();
// The same, trying the temporary folders `bases` in order (tests).
QString PreparaPastaExecucao(const QStringList& bases);

// Removes now the fresh folder PreparaPastaExecucao made, when empty; for
// an exit that skips the exit handlers (std::_Exit). Safe in a signal or
// message handler.
void LiberaPastaExecucao();

} // namespace volda::platform
