#pragma once

#include <chrono>
#include <filesystem>

#include "script/result.h"

namespace vandralis {

// An advisory lock on one savegame script, held from reading it to replacing it, so that two
// edits of ours (two runs of vandralis-save, or one and the editor's Save) never interleave: the
// second one reads what the first one wrote. Where the system allows it the lock is taken on
// the script itself (flock), elsewhere it is a named lock of the system (Windows); either way
// nothing is left behind in the game's folder. The game takes no such lock: a check of the
// file against what was read, right before it is replaced, covers it.
class ScriptLock {
public:
    ScriptLock() = default;
    ~ScriptLock() { release(); }
    ScriptLock(const ScriptLock&) = delete;
    ScriptLock& operator=(const ScriptLock&) = delete;

    // Waits up to `patience` for the lock on `script`. Fails (Locked) when another edit still
    // holds it then, or like read_file when the script cannot be opened.
    ScriptResult acquire(const std::filesystem::path& script,
                         std::chrono::milliseconds patience = std::chrono::seconds(10));
    void release();

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace vandralis
