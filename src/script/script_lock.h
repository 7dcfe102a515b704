#pragma once

#include <chrono>
#include <filesystem>

#include "script/result.h"

namespace vandralis {

// An advisory lock on one savegame script, held while it is read and again while it is
// replaced, so that two edits by this program (two runs of vandralis-save, or one and the
// editor) never interleave: the second one reads what the first one wrote. It is never held
// while a person is asked something. Where the system allows it the lock is taken on the
// script itself (flock), elsewhere it is a named lock of the system (Windows); either way
// nothing is left behind in the game's folder.
//
// The game takes no such lock; neither can a file system without locks (some network
// shares): there the lock is not held, and the check of the file against what was read, made
// right before it is replaced, stands alone.
class ScriptLock {
public:
    ScriptLock() = default;
    ~ScriptLock() { release(); }
    ScriptLock(const ScriptLock&) = delete;
    ScriptLock& operator=(const ScriptLock&) = delete;

    // How long to wait for another holder at most. Waits with back-off: first 100 ms,
    // doubling to at most a second between tries.
    static constexpr std::chrono::milliseconds kPatience{10000};

    // Waits up to `patience` for the lock on `script`. Fails (Locked) when another program
    // still holds it then, or like a read when the script cannot be opened.
    ScriptResult acquire(const std::filesystem::path& script,
                         std::chrono::milliseconds patience = kPatience);
    void release();
    // Whether a lock is held now; false also where the file system has none.
    bool held() const;
    // The script, open, where the lock is taken on it: it can be read from here. -1 otherwise.
    int fd() const;

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace vandralis
