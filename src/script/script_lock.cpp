#include "script/script_lock.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

#include "script/file_io.h"
#include "script/native_file.h"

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

}  // namespace

#ifdef _WIN32

ScriptResult ScriptLock::acquire(const fs::path& script, milliseconds patience)
{
    release();
    // A lock on the file itself would stop the game from writing it on Windows, so the lock is
    // a named mutex of the session, named after the script's full path.
    std::error_code ec;
    fs::path full = fs::weakly_canonical(script, ec);
    if (ec)
        full = fs::absolute(script, ec);
    std::wstring key = full.wstring();
    CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    const auto hash = std::hash<std::wstring>{}(key);
    const std::wstring name = L"Local\\vandralis-script-" + std::to_wstring(hash);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex)
        return ScriptResult::failure(Code::Locked, script,
                                     "cannot be locked for saving: " +
                                         native::Error::last_windows().text() + ".");
    // The system wakes the waiter when the holder lets go: no polling needed.
    const DWORD waited = WaitForSingleObject(mutex, static_cast<DWORD>(patience.count()));
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return still_locked(script);
    }
    handle_ = mutex;
    return ScriptResult::success();
}

void ScriptLock::release()
{
    if (handle_) {
        ReleaseMutex(handle_);
        CloseHandle(handle_);
        handle_ = nullptr;
    }
}

bool ScriptLock::held() const { return handle_ != nullptr; }

int ScriptLock::fd() const { return -1; }

#else

ScriptResult ScriptLock::acquire(const fs::path& script, milliseconds patience)
{
    release();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    milliseconds pause{100};
    for (;;) {
        native::Error error;
        const int fd = native::open_for_lock(script, error);
        if (fd < 0) {
            // read_file says best what the script is, and why it cannot be opened.
            std::string ignored;
            const ScriptResult r = read_file(script, ignored);
            return r ? ScriptResult::failure(Code::ReadFailed, script,
                                             "cannot be opened: " + error.text() + ".")
                     : r;
        }
        native::Status locked;
        if (native::status_of(fd, locked) || locked.kind != native::Kind::Regular) {
            native::close_file(fd);
            std::string ignored;
            const ScriptResult r = read_file(script, ignored);
            return r ? ScriptResult::failure(Code::ReadFailed, script, "cannot be locked.") : r;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            native::close_file(fd);
            if (err == EWOULDBLOCK || err == EINTR) {
                const auto now = std::chrono::steady_clock::now();
                if (now >= deadline)
                    return still_locked(script);
                std::this_thread::sleep_for(
                    std::min<milliseconds>(pause, std::chrono::duration_cast<milliseconds>(
                                                      deadline - now) +
                                                      milliseconds(1)));
                pause = std::min(pause * 2, milliseconds(1000));
                continue;
            }
            // A file system without locks (ENOLCK, EOPNOTSUPP), or one that locks only a
            // descriptor open for writing (EBADF: NFS, for a user who may not write the
            // script): no lock, and the check before the replace stands alone.
            if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EBADF)
                return ScriptResult::success();
            return ScriptResult::failure(Code::Locked, script,
                                         "cannot be locked for saving: " +
                                             native::Error::of(err).text() + ".");
        }
        // The one who held the lock may have replaced the script meanwhile: then the lock is
        // on the file it replaced, and the new one has to be locked instead.
        native::Status now;
        if (!native::status_of(script, now) && now.kind == native::Kind::Regular &&
            native::same_identity(now, locked)) {
            fd_ = fd;
            return ScriptResult::success();
        }
        native::close_file(fd);
        if (std::chrono::steady_clock::now() >= deadline)
            return still_locked(script);
    }
}

void ScriptLock::release()
{
    if (fd_ >= 0) {
        // Closing the descriptor releases the lock; nothing was written through it.
        native::close_file(fd_);
        fd_ = -1;
    }
}

bool ScriptLock::held() const { return fd_ >= 0; }

int ScriptLock::fd() const { return fd_; }

#endif

}  // namespace vandralis
