#include "export/run/RunDecision.h"

#include <algorithm>

namespace volda::exportrun {

namespace {

Decision wait(Decision::Why why, const std::vector<FolderSeen>& folders, bool (*about)(const FolderSeen&))
{
    Decision d{Decision::Kind::Wait, why, {}};
    for (const FolderSeen& f : folders)
        if (about(f))
            d.folders << f.court;
    return d;
}

template <typename Pred>
bool all(const std::vector<FolderSeen>& folders, Pred pred)
{
    return std::all_of(folders.begin(), folders.end(), pred);
}

} // namespace

Decision decide(const Observations& seen)
{
    const auto& folders = seen.folders;
    // Nothing was marked or switched: what it left is dropped.
    if (seen.phase == RunPhase::Started)
        return {Decision::Kind::Settle};
    if (!all(folders, [](const FolderSeen& f) { return !f.unseen; }))
        return wait(Decision::Why::Unseen, folders, [](const FolderSeen& f) { return f.unseen; });
    // Every folder held the run's set when this phase committed.
    if (seen.phase == RunPhase::Switched)
        return {Decision::Kind::Settle};
    const bool mayComplete = seen.phase == RunPhase::Staged && !seen.released;
    if (mayComplete && all(folders, [](const FolderSeen& f) { return f.published || f.switchable; }))
        return {Decision::Kind::Complete};
    // Undone where every folder gets its previous set back. A folder that
    // keeps the run's set because the previous one is gone is said so;
    // that can be only where no mark would stay out of the files (the
    // marks are gone already, or released, or the run marked nothing).
    // Released, but published where the previous set is gone: the set
    // stays, and so do the marks that are left (they are in its files).
    if (seen.released && seen.phase == RunPhase::Staged
        && all(folders, [](const FolderSeen& f) { return f.published && !f.edited; })
        && !all(folders, [](const FolderSeen& f) { return f.previousBack; }))
        return {Decision::Kind::Settle, Decision::Why::PreviousGone};
    // Where no mark can end up out of the files (none was made, they are
    // taken back already, or the user released them), a folder that holds
    // nothing of the run published is undone as it is: only the run's own
    // staged files leave it.
    const bool noMarkAtStake = !seen.marked || seen.phase == RunPhase::Undoing || seen.released;
    if (all(folders, [&](const FolderSeen& f) {
            return !f.edited && (f.previousBack || noMarkAtStake);
        }))
        return {Decision::Kind::Undo};
    return wait(Decision::Why::CannotTell, folders, [](const FolderSeen& f) {
        return !f.previousBack && !f.published && !f.switchable;
    });
}

} // namespace volda::exportrun
