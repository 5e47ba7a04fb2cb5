#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace volda::exportrun {

// Where a recorded run stands, as its record says. The record's phase is
// the only evidence the resolution takes from the database; from the
// folders it takes only what they hold.
enum class RunPhase {
    Started,   // recorded at its start: nothing marked, nothing switched
    Staged,    // its switch prepared and synced, its marks committed with it
    Switched,  // every folder switched: what is left is tidying
    Undoing,   // its marks taken back: its folders are being put back
};

// What one court folder of a stopped run holds, as its content says (the
// sets the record keeps by name, size and hash). An inode or a birth time
// may point at a folder, never prove one.
struct FolderSeen {
    QString court;
    // Not there nor beside its place holding a set of the run, or another
    // filesystem at its place (a share not mounted) holding neither set.
    bool unseen = false;
    // The run's whole set is in the court folder (where it is now).
    bool published = false;
    // The switch can be made now: the run's whole set waits staged, and the
    // court folder holds the previous set (or no file of either, or was
    // renamed beside keeping the previous set).
    bool switchable = false;
    // The previous set can be had back whole: it is in the court folder,
    // or the switch keeps it aside.
    bool previousBack = false;
    // A file under a set's name holds neither set's bytes (edited since).
    bool edited = false;
};

struct Observations {
    RunPhase phase = RunPhase::Started;
    bool marked = false;     // the run marked rows (LicitaCon), taken back or not
    bool released = false;   // the user released one of its marks
    std::vector<FolderSeen> folders;
};

struct Decision {
    enum class Kind {
        Complete,   // switch what is left; the marks stay
        Undo,       // take the marks back (with the phase), then put the previous set back
        Settle,     // nothing to switch: tidy and close
        Wait,       // cannot tell: nothing is touched, the record stays
    };
    enum class Why {
        None,
        Unseen,         // a folder not seen from here
        CannotTell,     // neither set whole where it must be (edited, emptied, lost)
        PreviousGone,   // (Settle) released, but the run's set is published and the previous one gone
    };
    Kind kind = Kind::Wait;
    Why why = Why::None;
    QStringList folders;   // the folders the wait is about
};

// The one table: what to do with a stopped run from its phase and what
// its folders hold. Pure; every action rests on positive evidence.
Decision decide(const Observations& seen);

} // namespace volda::exportrun
