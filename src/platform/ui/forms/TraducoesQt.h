#pragma once

class QCoreApplication;
class QIcon;

namespace volda::ui {

// Makes the toolkit's own texts (file and folder dialogs, standard buttons,
// context menus, calendar names) Portuguese: installs Qt's Brazilian
// Portuguese translations and makes pt_BR the default locale. False when
// the translation files are not installed; the program goes on in the
// toolkit's language then.
bool InstalaTraducoesQt(QCoreApplication& app);

// The program's own window icon (every window without an icon of its own
// shows it instead of the toolkit's logo).
QIcon IconeVolda();

} // namespace volda::ui
