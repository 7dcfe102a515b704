#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "script/result.h"

namespace vandralis {

// What replaced the savegame a restore point keeps the state before.
enum class RestoreTrigger {
    Save,       // the editor's Save
    Set,        // vandralis-save set
    Restore,    // a restore point put back
    Convert,    // the rewrite in line form when a savegame is opened
    Recovered,  // found left by an interrupted save, held nowhere else
    Copy,       // another savegame copied over it
    Swap,       // swapped with another savegame
    Delete,     // moved to the trash, or deleted
};
// "save", "set", "restore", "convert", "recovered", "copy", "swap", "delete"; nullopt for any
// other text.
std::string_view trigger_name(RestoreTrigger trigger);
std::optional<RestoreTrigger> trigger_named(std::string_view name);

// Where a save keeps the state it replaces, as a restore point, before anything moves: the
// restore-point store (RestorePoints) is one. The save path knows it only by this, so that the
// store builds on the safe file layer and not the other way round.
class PointKeeper {
public:
    virtual ~PointKeeper() = default;

    // Empty, or why no point can be kept at all (no folder for them).
    virtual const std::string& unavailable() const = 0;
    // Keeps `bytes`, `script` as it is on disk, as a new point (with `thumbnail`, or the one
    // beside the script where it is nullptr), unless the newest point holds them already. `id`
    // receives the new point's id or 0; `keptIn` the id of the point that keeps `bytes` now.
    virtual ScriptResult take(const std::filesystem::path& script, std::string_view bytes,
                              RestoreTrigger trigger, std::uint64_t* id = nullptr,
                              const std::string* thumbnail = nullptr,
                              std::uint64_t* keptIn = nullptr) const = 0;
    // Removes point `id` of `script` again: one kept for a save that then failed.
    virtual ScriptResult remove(const std::filesystem::path& script, std::uint64_t id) const = 0;
    // Whether a whole point of `script` keeps exactly `bytes` as its savegame.
    virtual bool keeps(const std::filesystem::path& script, std::string_view bytes) const = 0;

protected:
    PointKeeper() = default;
    PointKeeper(const PointKeeper&) = default;
    PointKeeper& operator=(const PointKeeper&) = default;
};

}  // namespace vandralis
