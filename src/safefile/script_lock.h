#pragma once

#include <chrono>
#include <filesystem>

#include "script/result.h"

namespace vandralis {

// An advisory lock on one savegame script, held while it is read and again while it is
// replaced, so that two edits by this program (two runs of vandralis-save, or one and the
// editor) never interleave: the second one reads what the first one wrote. It is never held
// while a person is asked something. Where the system allows it the lock is taken on the
// script itself (flock), elsewhere it is a named lock of the system (Windows) named after the
// savegame's key; either way nothing is left behind in the game's folder.
//
// The lock holds the script open for reading, and it is always on the file the script's name
// gives at the moment it was taken: should another holder have replaced the script meanwhile,
// the new file is opened and locked instead. The script is read through that descriptor, so
// what is read is what is locked. On Windows the descriptor keeps other programs from opening
// the script for writing while it is held (native::open_watched); one that has it open for
// writing already makes acquire fail with BeingWritten.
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
    // Windows: closes the script, keeping the lock, right before a rename replaces it, which
    // Windows refuses while the script is open. Elsewhere the script stays open.
    void close_before_replace();
    // Whether the script is open: the lock is held, or the system has no lock for it.
    bool held() const { return fd_ >= 0; }
    // The script, open for reading: read from here. -1 when not held.
    int fd() const { return fd_; }
    // Whether this program holds the script open for writing too (a network file system locks
    // only such a descriptor): a read lease on fd() is then impossible.
    bool writable() const { return lockFd_ >= 0; }

private:
    int fd_ = -1;
    int lockFd_ = -1;
#ifdef _WIN32
    void* mutex_ = nullptr;
#endif
};

}  // namespace vandralis
