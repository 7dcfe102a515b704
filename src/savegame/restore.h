#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "restorepoints/restore_points.h"
#include "safefile/script_edit.h"
#include "script/result.h"
#include "script/save_values.h"

namespace vandralis {

// Putting a restore point back, for the editor and vandralis-save alike: what each point of a
// savegame would change, and the restore itself. Both follow one policy: a damaged point is
// listed, marked, and never restored; and a restore reads the savegame under its lock and keeps
// it until the point's content has replaced it.

// One restore point of a savegame, with what restoring it would change.
struct PointPreview {
    RestorePoint point;      // point.whole() is false for a damaged one, point.damage says why
    std::string script;      // the savegame it keeps; empty for a damaged point
    std::string thumbnail;   // its thumbnail; empty where none was kept
    SaveValues values;       // the values in `script`
    bool sameAsNow = false;  // the savegame holds exactly `script` now
    FieldMask changed;       // the values restoring it changes
};

// A savegame as it is now, and its restore points.
struct RestorePreview {
    bool exists = true;  // false: the savegame is gone, and restoring a point brings it back
    std::string now;     // its bytes now
    SaveValues values;   // the values in them
    std::vector<PointPreview> points;  // newest first, damaged ones included

    // The point `id`; nullptr where there is none.
    const PointPreview* find(std::uint64_t id) const;
};

// Reads `script` (which may be gone) and its restore points in `store`. A point that cannot be
// read whole is damaged: it is marked and the others are listed all the same. Fails where the
// savegame cannot be read, or the store or the savegame's folder in it cannot.
ScriptResult preview_restore(const RestorePoints& store, const std::filesystem::path& script,
                             RestorePreview& preview);

// Why `script` cannot be restored to point `id`, where it has no such point (NotFound) or the
// point is damaged (ReadFailed); success where it can be.
ScriptResult check_restorable(const std::filesystem::path& script, std::uint64_t id,
                              const PointPreview* point);

struct [[nodiscard]] RestoreOutcome {
    // The savegame's restore: success also where nothing needed writing (`unchanged`).
    ScriptResult script;
    // Its thumbnail's, once the savegame was restored.
    ScriptResult thumbnail;
    // The savegame held what the point keeps already: nothing was written, nothing kept.
    bool unchanged = false;
};

// Puts `point` back over `edit`'s savegame, as a Save writes: read under the lock, which is
// held until the replace; compared against what was read; with `backup`, where the savegame
// exists, after its backup. The savegame as it was is kept as a restore point by the edit's
// store (trigger Restore), so a restore can be undone like a Save. Then the point's thumbnail.
// A damaged point is refused.
RestoreOutcome restore_point(ScriptEdit& edit, const PointPreview& point,
                             const std::optional<std::filesystem::path>& backup);

}  // namespace vandralis
