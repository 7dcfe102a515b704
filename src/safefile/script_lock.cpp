#include "safefile/script_lock.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

#include "safefile/file_io.h"
#include "safefile/hashing.h"
#include "safefile/native_file.h"
#include "safefile/savegame_key.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/file.h>
#endif

namespace vandralis {
namespace fs = std::filesystem;
using Code = ScriptResult::Code;
using std::chrono::milliseconds;

namespace {

ScriptResult still_locked(const fs::path& script)
{
    return ScriptResult::failure(Code::Locked, script,
                                 "is locked by another program saving it (the editor, "
                                 "vandralis-save or another tool); try again when it has "
                                 "finished.");
}

// Why `script` cannot be opened: read_file says best what it is.
ScriptResult open_failure(const fs::path& script, const native::Error& error)
{
    std::string ignored;
    const ScriptResult r = read_file(script, ignored);
    return r ? ScriptResult::failure(Code::ReadFailed, script,
                                     "cannot be opened: " + error.text() + ".")
             : r;
}

// Opens `script` as the lock reads it, and checks that it is a regular file.
int open_script(const fs::path& script, ScriptResult& failure)
{
    native::Error error;
    bool writerHasIt = false;
    const int fd = native::open_watched(script, error, writerHasIt);
    if (fd < 0) {
        failure = writerHasIt
                      ? ScriptResult::failure(Code::BeingWritten, script,
                                              "is open for writing in another program, probably "
                                              "the game saving it.")
                      : open_failure(script, error);
        return -1;
    }
    native::Status status;
    if (native::status_of(fd, status) || status.kind != native::Kind::Regular) {
        native::close_unwritten(fd);
        std::string ignored;
        const ScriptResult r = read_file(script, ignored);
        failure = r ? ScriptResult::failure(Code::ReadFailed, script, "cannot be locked.") : r;
        return -1;
    }
    return fd;
}

#ifndef _WIN32
// Whether `fd` is still the file the name `script` gives.
bool still_named(int fd, const fs::path& script)
{
    native::Status open;
    native::Status named;
    return !native::status_of(fd, open) && !native::status_of(script, named) &&
           named.kind == native::Kind::Regular && native::same_identity(open, named);
}
#endif

}  // namespace

#ifdef _WIN32

ScriptResult ScriptLock::acquire(const fs::path& script, milliseconds patience)
{
    release();
    // A lock on the file itself would stop the game from reading it on Windows, so the lock is
    // a named mutex of the session, named after the savegame's key: the same name in every
    // build of this program, and for every path that reaches the savegame.
    std::string key;
    if (auto r = savegame_key(script, key); !r) {
        // A script that cannot be read says best what is wrong (a folder that is missing).
        std::string ignored;
        const ScriptResult read = read_file(script, ignored);
        return read ? r : read;
    }
    const std::wstring name = L"Local\\vandralis-script-" + fs::path(hex(name_hash(key))).wstring();
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex)
        return ScriptResult::failure(
            Code::Locked, script,
            "cannot be locked for saving: " + native::Error::last_windows().text() + ".");
    // The system wakes the waiter when the holder lets go: no polling needed.
    const DWORD waited = WaitForSingleObject(mutex, static_cast<DWORD>(patience.count()));
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return still_locked(script);
    }
    mutex_ = mutex;
    ScriptResult failure;
    fd_ = open_script(script, failure);
    if (fd_ < 0) {
        release();
        return failure;
    }
    return ScriptResult::success();
}

void ScriptLock::close_before_replace()
{
    if (fd_ >= 0)
        native::close_unwritten(fd_);
    fd_ = -1;
}

void ScriptLock::release()
{
    close_before_replace();
    if (mutex_) {
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
        mutex_ = nullptr;
    }
}

#else

namespace {

// Takes the lock on `fd`: 0, or the errno of flock.
int lock_now(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }

}  // namespace

ScriptResult ScriptLock::acquire(const fs::path& script, milliseconds patience)
{
    release();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    milliseconds pause{100};
    for (;;) {
        ScriptResult failure;
        const int fd = open_script(script, failure);
        if (fd < 0)
            return failure;
        int lockFd = -1;
        int err = lock_now(fd);
        if (err == EBADF) {
            // A network file system locks only a descriptor open for writing (NFS): take the
            // lock on one, where this user may write the script.
            native::Error error;
            lockFd = native::open_for_lock(script, error);
            err = lockFd < 0 ? EBADF : lock_now(lockFd);
        }
        if (err == EWOULDBLOCK || err == EINTR) {
            if (lockFd >= 0)
                native::close_unwritten(lockFd);
            native::close_unwritten(fd);
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline)
                return still_locked(script);
            std::this_thread::sleep_for(std::min<milliseconds>(
                pause, std::chrono::duration_cast<milliseconds>(deadline - now) + milliseconds(1)));
            pause = std::min(pause * 2, milliseconds(1000));
            continue;
        }
        if (err != 0 && err != ENOLCK && err != EOPNOTSUPP && err != ENOSYS && err != EBADF) {
            if (lockFd >= 0)
                native::close_unwritten(lockFd);
            native::close_unwritten(fd);
            return ScriptResult::failure(
                Code::Locked, script,
                "cannot be locked for saving: " + native::Error::of(err).text() + ".");
        }
        // A file system without locks (ENOLCK, EOPNOTSUPP), or one that locks only a
        // descriptor open for writing, which this user may not have (EBADF): no lock, and the
        // check before the replace stands alone. The script stays open to be read all the same.
        if (err != 0 && lockFd >= 0) {
            native::close_unwritten(lockFd);
            lockFd = -1;
        }
        // The one who held the lock may have replaced the script meanwhile: then the lock is
        // on the file it replaced, and the new one has to be locked instead.
        if (still_named(fd, script)) {
            fd_ = fd;
            lockFd_ = lockFd;
            return ScriptResult::success();
        }
        if (lockFd >= 0)
            native::close_unwritten(lockFd);
        native::close_unwritten(fd);
        if (std::chrono::steady_clock::now() >= deadline)
            return still_locked(script);
    }
}

void ScriptLock::close_before_replace() {}

void ScriptLock::release()
{
    // Closing the descriptors releases the lock (and a lease on them); nothing was written
    // through either.
    if (lockFd_ >= 0)
        native::close_unwritten(lockFd_);
    if (fd_ >= 0)
        native::close_unwritten(fd_);
    fd_ = lockFd_ = -1;
}

#endif

}  // namespace vandralis
