#pragma once

#include <optional>

#include <QString>

#include "platform/ui/MessageDialogs.h"

namespace volda::exportrun {

class RunView;

// What a message box shows of a text that names many files, so that the box
// and its button fit a 1366x768 screen: lists of more than a few names keep
// their first names and a count ("A, B, C e mais 57 arquivos"); a sentence
// repeated per file (the same words around other names) keeps its first
// occurrences and a count; every other sentence stays as it is, in its
// place. Nullopt when the text fits as it is. The caller keeps the whole
// text where it can be read (a log, a page that scrolls).
std::optional<QString> shortenedForBox(const QString& text);

// The most a box text holds as it is, in characters (about 12 lines at the
// width a message box wraps at); a longer one has its lists and repeats
// shortened.
constexpr int kBoxTextMaxChars = 800;

// Tells `text` whole on the run's "Erros" page (when `view` is given) and in
// a box of `type`; a box that shortenedForBox shortens says where the whole
// text is: the program's log, where it is then written, and that page.
void tellLong(ui::MessageDialogs& dialogs, RunView* view, const QString& text, ui::DialogType type);

} // namespace volda::exportrun
