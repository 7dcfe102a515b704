#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/result.h"

namespace vandralis {

// What replaced the savegame a restore point keeps the state before.
enum class RestoreTrigger {
    Save,     // the editor's Save
    Set,      // vandralis-save set
    Restore,  // a restore point put back
    Convert,  // the rewrite in line form when a savegame is opened
};
// "save", "set", "restore", "convert"; nullopt for any other text.
std::string_view trigger_name(RestoreTrigger trigger);
std::optional<RestoreTrigger> trigger_named(std::string_view name);

// One state of a savegame kept before this program replaced it.
struct RestorePoint {
    std::uint64_t id = 0;  // counts up from 1 for each savegame
    std::int64_t time = 0;  // when it was kept, in seconds since 1970 (UTC)
    RestoreTrigger trigger = RestoreTrigger::Save;
    std::uint64_t bytes = 0;      // the size of the savegame kept
    std::uint64_t thumbnail = 0;  // the size of its thumbnail; 0: none was kept
    std::filesystem::path file;   // where it is kept
};

// The restore points of every savegame, in the user's data folder, never in the game's: one
// folder per savegame, named after it and a hash of its full path, so that two game folders
// never share one. Each point is one file, written like a savegame (a temporary file, flushed,
// renamed into place without replacing anything), so two programs keeping points at once
// corrupt nothing. Of each savegame the first point ever kept (the savegame as this program
// first found it) and the newest kKept are kept.
class RestorePoints {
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
    const std::string& unavailable() const { return unavailable_; }

    const std::filesystem::path& root() const { return root_; }
    // The folder of the points of `script`.
    std::filesystem::path folder_of(const std::filesystem::path& script) const;

    // Keeps `bytes`, `script` as it is on disk, as a new point, with the thumbnail beside the
    // script (its .bmp) as it is now, unless they are what the newest point holds already;
    // then lets go of the points no longer kept. A failure names the folder and the reason.
    ScriptResult take(const std::filesystem::path& script, std::string_view bytes,
                      RestoreTrigger trigger) const;

    // The points of `script`, newest first; none where none was ever kept.
    ScriptResult list(const std::filesystem::path& script, std::vector<RestorePoint>& points) const;

    // The savegame a point keeps and, when asked for, its thumbnail (empty: none kept).
    ScriptResult read(const RestorePoint& point, std::string& script,
                      std::string* thumbnail = nullptr) const;

private:
    std::filesystem::path root_;
    std::string unavailable_;
};

// A moment as local time, "2026-12-13 05:10:02", and as UTC, "2026-12-13T04:10:02Z".
std::string local_time_text(std::int64_t time);
std::string utc_time_text(std::int64_t time);

}  // namespace vandralis
