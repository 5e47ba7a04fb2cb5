// The one table that decides what becomes of a stopped run, from its phase
// and what its folders hold, with no filesystem: every action rests on
// positive evidence, and anything else waits.
#include <gtest/gtest.h>

#include "export/run/RunDecision.h"

using namespace volda::exportrun;

namespace {

using Kind = Decision::Kind;
using Why = Decision::Why;

// What one folder shows, in a word.
enum class Shows {
    Unseen,        // not there (nor renamed beside), or another filesystem at its place
    Published,     // the run's whole set, by content (the previous set gone or aside)
    Staged,        // the previous set in the folder, the run's whole set staged
    StagedLost,    // the previous set in the folder, the staged set not whole
    Switched,      // the run's set in the folder, the previous one kept by the switch
    Emptied,       // no file of either set, the staged set not whole
    EmptiedStaged, // no file of either set (made again), the run's whole set staged
    Edited,        // a file of a set holds other bytes, nothing else whole
};

FolderSeen folder(Shows s)
{
    FolderSeen f;
    f.court = QStringLiteral("/p/%1").arg(int(s));
    switch (s) {
    case Shows::Unseen: f.unseen = true; break;
    case Shows::Published: f.published = true; break;
    case Shows::Staged: f.switchable = f.previousBack = true; break;
    case Shows::StagedLost: f.previousBack = true; break;
    case Shows::Switched: f.published = f.previousBack = true; break;
    case Shows::Emptied: break;
    case Shows::EmptiedStaged: f.switchable = true; break;
    case Shows::Edited: f.edited = true; break;
    }
    return f;
}

struct Row {
    const char* name;
    RunPhase phase;
    bool marked;
    bool released;
    std::vector<Shows> folders;
    Kind kind;
    Why why = Why::None;
};

const Row kRows[] = {
    // Nothing marked or switched yet: what it left goes, whatever is seen.
    {"started", RunPhase::Started, false, false, {Shows::Unseen}, Kind::Settle},
    // A folder not seen is never taken for one without the run's files.
    {"unseen, staged", RunPhase::Staged, true, false, {Shows::Unseen}, Kind::Wait, Why::Unseen},
    {"one of two unseen", RunPhase::Staged, false, false, {Shows::Switched, Shows::Unseen}, Kind::Wait, Why::Unseen},
    {"unseen, switched", RunPhase::Switched, true, false, {Shows::Unseen}, Kind::Wait, Why::Unseen},
    {"unseen, undoing", RunPhase::Undoing, true, false, {Shows::Unseen}, Kind::Wait, Why::Unseen},
    {"unseen, released", RunPhase::Staged, true, true, {Shows::Unseen}, Kind::Wait, Why::Unseen},
    // The phase says every folder was switched: only tidying is left.
    {"switched phase", RunPhase::Switched, true, false, {Shows::Published, Shows::Switched}, Kind::Settle},
    // Staged: completed where every folder is published or switchable.
    {"staged whole", RunPhase::Staged, true, false, {Shows::Staged}, Kind::Complete},
    {"exchanged", RunPhase::Staged, true, false, {Shows::Switched}, Kind::Complete},
    {"exchanged, previous gone", RunPhase::Staged, true, false, {Shows::Published}, Kind::Complete},
    {"one exchanged, one staged", RunPhase::Staged, false, false, {Shows::Switched, Shows::Staged}, Kind::Complete},
    {"made again, staged whole", RunPhase::Staged, true, false, {Shows::EmptiedStaged}, Kind::Complete},
    // Staged set lost: undone where the previous set is whole.
    {"staged lost", RunPhase::Staged, true, false, {Shows::StagedLost}, Kind::Undo},
    {"one exchanged, one lost", RunPhase::Staged, false, false, {Shows::Switched, Shows::StagedLost}, Kind::Undo},
    // A marked run whose folder holds neither set whole waits.
    {"emptied, marked", RunPhase::Staged, true, false, {Shows::Emptied}, Kind::Wait, Why::CannotTell},
    {"edited, marked", RunPhase::Staged, true, false, {Shows::Edited}, Kind::Wait, Why::CannotTell},
    {"edited, unmarked", RunPhase::Staged, false, false, {Shows::Edited}, Kind::Wait, Why::CannotTell},
    {"exchanged one, the other's previous lost, marked", RunPhase::Staged, true, false,
     {Shows::Published, Shows::StagedLost, Shows::Emptied}, Kind::Wait, Why::CannotTell},
    // Nothing marked: a folder with nothing of the run published is undone as it is.
    {"emptied, unmarked", RunPhase::Staged, false, false, {Shows::Emptied}, Kind::Undo},
    {"published, other lost, unmarked", RunPhase::Staged, false, false, {Shows::Published, Shows::StagedLost},
     Kind::Undo},
    // Released: never completed, even with the whole set there.
    {"released, staged whole", RunPhase::Staged, true, true, {Shows::Staged}, Kind::Undo},
    {"released, exchanged", RunPhase::Staged, true, true, {Shows::Switched}, Kind::Undo},
    // Released where the previous set is gone: the set and the marks left stay.
    {"released, previous gone", RunPhase::Staged, true, true, {Shows::Published}, Kind::Settle, Why::PreviousGone},
    {"released, made again", RunPhase::Staged, true, true, {Shows::EmptiedStaged}, Kind::Undo},
    {"released, emptied", RunPhase::Staged, true, true, {Shows::Emptied}, Kind::Undo},
    {"released, edited", RunPhase::Staged, true, true, {Shows::Edited}, Kind::Wait, Why::CannotTell},
    // Undoing: its marks are gone already; never completed.
    {"undoing, staged whole", RunPhase::Undoing, true, false, {Shows::Staged}, Kind::Undo},
    {"undoing, exchanged", RunPhase::Undoing, true, false, {Shows::Switched}, Kind::Undo},
    {"undoing, previous gone", RunPhase::Undoing, true, false, {Shows::Published}, Kind::Undo},
    {"undoing, edited", RunPhase::Undoing, true, false, {Shows::Edited}, Kind::Wait, Why::CannotTell},
};

TEST(RunDecision, EveryRowOfTheTable)
{
    for (const Row& row : kRows) {
        Observations o;
        o.phase = row.phase;
        o.marked = row.marked;
        o.released = row.released;
        for (Shows s : row.folders)
            o.folders.push_back(folder(s));
        const Decision d = decide(o);
        EXPECT_EQ(d.kind, row.kind) << row.name;
        EXPECT_EQ(d.why, row.why) << row.name;
        if (d.kind == Kind::Wait) {
            EXPECT_FALSE(d.folders.isEmpty()) << row.name;
        }
    }
}

// A wait names the folders it is about, and only them.
TEST(RunDecision, AWaitNamesItsFolders)
{
    Observations o;
    o.phase = RunPhase::Staged;
    o.marked = true;
    o.folders = {folder(Shows::Switched), folder(Shows::Unseen)};
    EXPECT_EQ(decide(o).folders, QStringList{folder(Shows::Unseen).court});
    o.folders = {folder(Shows::Edited), folder(Shows::Staged)};
    EXPECT_EQ(decide(o).folders, QStringList{folder(Shows::Edited).court});
}

} // namespace
