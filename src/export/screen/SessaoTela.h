#pragma once

#include <optional>

#include <QString>

#include "export/run/RunView.h"

namespace volda::shell {
class Tdm;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::exportrun {

// What both generation screens (SIAPC and LicitaCon) keep and decide alike,
// apart from their widgets: the runs a stop left unfinished, resolved when
// the screen opens; the owner typed, refused before a run when there is
// none; and the screen locked from a run's checks to its end. Each screen's
// own session adds what it alone does.
class SessaoTela {
public:
    // The database is the data module's as it stands at each call (it
    // reconnects).
    SessaoTela(shell::Tdm& dm, ui::MessageDialogs& dialogs) : m_dm(dm), m_dialogs(dialogs) {}

    // On opening: a run a stop left unfinished is resolved before the user
    // starts another.
    void resolveAoAbrir();

    // The refusal of the entity or group code typed: empty, or no such
    // entity or group; nothing when it names one.
    std::optional<QString> recusaDono(bool porGrupo, const QString& codigo);

    // The screen locked from the checks on (they let it repaint too), and
    // back to rest however the run ends.
    class Travada {
    public:
        explicit Travada(RunView& view) : m_view(view) { m_view.setRunning(true); }
        ~Travada();
        Travada(const Travada&) = delete;
        Travada& operator=(const Travada&) = delete;

    private:
        RunView& m_view;
    };

protected:
    shell::Tdm& m_dm;
    ui::MessageDialogs& m_dialogs;
};

} // namespace volda::exportrun
