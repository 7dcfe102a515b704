#include "savegame/restore.h"

#include <utility>

#include "safefile/file_io.h"
#include "savegame/savegame_moves.h"
#include "script/reader.h"
#include "script/walk.h"

namespace vandralis {

namespace fs = std::filesystem;
using Code = ScriptResult::Code;

const PointPreview* RestorePreview::find(std::uint64_t id) const
{
    for (const PointPreview& p : points)
        if (p.point.id == id)
            return &p;
    return nullptr;
}

ScriptResult preview_restore(const RestorePoints& store, const fs::path& script,
                             RestorePreview& preview)
{
    preview = RestorePreview();
    if (!store.unavailable().empty())
        return ScriptResult::failure(Code::ReadFailed, {}, store.unavailable() + ".");
    // A savegame that is gone still has its points: restoring one brings it back.
    if (ScriptResult read = read_file(script, preview.now); read.code == Code::NotFound)
        preview.exists = false;
    else if (!read)
        return read;
    preview.values = values_in(preview.now);

    std::vector<RestorePoint> points;
    if (ScriptResult listed = store.list(script, points); !listed)
        return listed;
    preview.points.reserve(points.size());
    for (RestorePoint& point : points) {
        PointPreview p;
        p.point = std::move(point);
        if (p.point.whole()) {
            // Listed whole, but changed or gone before it was read again: damaged all the same.
            if (ScriptResult r = store.read(p.point, p.script, &p.thumbnail); !r) {
                p.point.damage = r.reason.empty() ? "it cannot be read" : r.reason;
                p.script.clear();
                p.thumbnail.clear();
            }
        }
        if (p.point.whole()) {
            p.values = values_in(p.script);
            p.sameAsNow = preview.exists && p.script == preview.now;
            if (preview.exists)
                p.changed = changed_fields(p.values, preview.values);
        }
        preview.points.push_back(std::move(p));
    }
    return ScriptResult::success();
}

ScriptResult check_restorable(const fs::path& script, std::uint64_t id, const PointPreview* point)
{
    if (!point)
        return ScriptResult::failure(Code::NotFound, script,
                                     "has no restore point " + std::to_string(id) + ".");
    if (!point->point.whole())
        return ScriptResult::failure(Code::ReadFailed, point->point.file,
                                     "is a damaged restore point: " + point->point.damage +
                                         "; a damaged point is never restored.");
    return ScriptResult::success();
}

RestoreOutcome restore_point(ScriptEdit& edit, const PointPreview& point,
                             const std::optional<fs::path>& backup)
{
    RestoreOutcome out;
    if (out.script = check_restorable(edit.path(), point.point.id, &point); !out.script)
        return out;
    // Read and replaced under one lock: nothing another program writes in between is lost.
    bool existed = true;
    ScriptResult opened = edit.open(ScriptEdit::Lock::Keep);
    if (opened.code == Code::NotFound) {
        existed = false;
        opened = edit.open_absent();
    }
    if (!opened) {
        out.script = std::move(opened);
        return out;
    }
    if (existed && edit.bytes() == point.script) {
        // Already as the point keeps it: nothing to write, nothing to keep.
        edit.release();
        out.unchanged = true;
        out.script = std::move(opened);
        return out;
    }
    out.script =
        edit.replace(point.script, existed ? backup : std::nullopt, RestoreTrigger::Restore);
    if (out.script && out.script.warning.empty())
        out.script.warning = opened.warning;
    else if (out.script && !opened.warning.empty())
        out.script.warning = opened.warning + " " + out.script.warning;
    // The savegame as it was is its script and its thumbnail: the picture of now is in the
    // restore point just kept.
    if (out.script)
        out.thumbnail = restore_thumbnail(edit.path(), point.thumbnail, existed, edit.timing());
    return out;
}

}  // namespace vandralis
