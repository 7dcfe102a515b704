#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "safefile/point_keeper.h"
#include "script/result.h"

namespace vandralis {

// One state of a savegame kept before this program replaced it.
struct RestorePoint {
    std::uint64_t id = 0;   // counts up from 1 for each savegame
    std::int64_t time = 0;  // when it was kept, in seconds since 1970 (UTC)
    RestoreTrigger trigger = RestoreTrigger::Save;
    std::uint64_t bytes = 0;      // the size of the savegame kept
    std::uint64_t thumbnail = 0;  // the size of its thumbnail; 0: none was kept
    std::filesystem::path file;   // where it is kept
    // Empty for a whole point; else what is wrong with it ("its content does not match its
    // checksum"). A damaged point is listed, never restored.
    std::string damage;
    // Whether its content is checked against checksums: points kept by version 0.1 have none.
    bool checked = false;

    bool whole() const { return damage.empty(); }
};

// The restore points of every savegame, in the user's data folder, never in the game's: one
// folder per savegame, named after it and a hash of its key (savegame_key: the full path of the
// file it is), so that two game folders never share one and two names of one savegame never
// have two. Each point is one file, written like a savegame (a temporary file, flushed, renamed
// into place without replacing anything), so two programs keeping points at once corrupt
// nothing; it carries checksums of the savegame and thumbnail it keeps, and a point that fails
// them, is cut short or too long, or is no regular file is damaged: listed as such, never read.
// Of each savegame the first point ever kept (the savegame as this program first found it) and
// the newest kKept are kept.
class RestorePoints : public PointKeeper {
public:
    static constexpr std::size_t kKept = 50;

    explicit RestorePoints(std::filesystem::path root);

    // The user's folder for restore points: $XDG_DATA_HOME/vandralis-editor/restore-points
    // (~/.local/share/... where XDG_DATA_HOME is not set) elsewhere than on Windows,
    // %LOCALAPPDATA%\vandralis-editor\restore-points on Windows. Empty, with the reason in
    // `why`, where the environment names no such folder.
    static std::filesystem::path user_root(std::string& why);
    // The user's restore points; where the environment names no folder for them, every
    // point to be kept fails, saying why.
    static RestorePoints for_user();
    // Empty, or why there is no folder for restore points.
    const std::string& unavailable() const override { return unavailable_; }

    const std::filesystem::path& root() const { return root_; }
    // The folder of the points of `script`; fails where the savegame's key cannot be made.
    ScriptResult folder_of(const std::filesystem::path& script,
                           std::filesystem::path& folder) const;

    // Keeps `bytes`, `script` as it is on disk, as a new point, with `thumbnail` (the
    // thumbnail beside the script, its .bmp, as it is now, where it is nullptr), unless they are
    // what the newest point holds already. `id`, when given, receives the new point's id, or 0
    // where none was kept; `keptIn` the id of the point that keeps `bytes` now, the new one or
    // that newest one. Then lets go of the points no longer kept. A failure (code
    // NoRestorePoint) names the folder and the reason.
    ScriptResult take(const std::filesystem::path& script, std::string_view bytes,
                      RestoreTrigger trigger, std::uint64_t* id = nullptr,
                      const std::string* thumbnail = nullptr,
                      std::uint64_t* keptIn = nullptr) const override;
    // Removes point `id` of `script` again: one kept for a save that then failed.
    ScriptResult remove(const std::filesystem::path& script, std::uint64_t id) const override;

    // The points of `script`, newest first, damaged ones included and marked; none where none
    // was ever kept. Every point is read whole, to check it. A folder that exists but cannot be
    // read fails, naming it.
    ScriptResult list(const std::filesystem::path& script, std::vector<RestorePoint>& points) const;

    // The savegame a point keeps and, when asked for, its thumbnail (empty: none kept). Fails
    // for a damaged point, saying what is wrong.
    ScriptResult read(const RestorePoint& point, std::string& script,
                      std::string* thumbnail = nullptr) const;

    // Whether a whole point of `script` keeps exactly `bytes` as its savegame.
    bool keeps(const std::filesystem::path& script, std::string_view bytes) const override;

private:
    std::filesystem::path root_;
    std::string unavailable_;
};

// A moment as local time, "2026-12-13 05:10:02", and as UTC, "2026-12-13T04:10:02Z".
std::string local_time_text(std::int64_t time);
std::string utc_time_text(std::int64_t time);

}  // namespace vandralis
