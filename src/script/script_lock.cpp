#include "script/script_lock.h"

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

namespace {

ScriptResult still_locked(const fs::path& script)
{
    return ScriptResult::failure(Code::Locked, script,
                                 "is being saved by another run of the editor or of "
                                 "vandralis-save; try again when it has finished.");
}

}  // namespace

#ifdef _WIN32

ScriptResult ScriptLock::acquire(const fs::path& script, std::chrono::milliseconds patience)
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
                                     "cannot be locked for saving: Windows error " +
                                         std::to_string(GetLastError()) + ".");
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

#else

ScriptResult ScriptLock::acquire(const fs::path& script, std::chrono::milliseconds patience)
{
    release();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const int fd = native::open_read(script);
        if (fd < 0) {
            const int err = errno;
            if (err == ENOENT)
                return ScriptResult::failure(Code::NotFound, script, "the file does not exist.");
            return ScriptResult::failure(Code::ReadFailed, script,
                                         "cannot be read: " + native::error_text(err) + ".");
        }
        native::Status locked;
        if (!native::status_of(fd, locked) || locked.kind != native::Kind::Regular) {
            native::close_file(fd);
            // read_file says what it is instead.
            std::string ignored;
            ScriptResult r = read_file(script, ignored);
            return r ? ScriptResult::failure(Code::ReadFailed, script, "cannot be locked.") : r;
        }
        bool held = false;
        while (!(held = ::flock(fd, LOCK_EX | LOCK_NB) == 0) &&
               (errno == EWOULDBLOCK || errno == EINTR) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!held) {
            const int err = errno;
            native::close_file(fd);
            if (err == EWOULDBLOCK || err == EINTR)
                return still_locked(script);
            // A file system without locks (some network shares) cannot serialise anything;
            // the check before the replace still stands.
            if (err == ENOLCK || err == EOPNOTSUPP)
                return ScriptResult::success();
            return ScriptResult::failure(Code::Locked, script,
                                         "cannot be locked for saving: " + native::error_text(err) +
                                             ".");
        }
        // The one who held the lock may have replaced the script meanwhile: then the lock is
        // on the file it replaced, and the new one has to be locked instead.
        native::Status now;
        if (native::status_of(script, now) && now.kind == native::Kind::Regular &&
            now.device == locked.device && now.inode == locked.inode) {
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

#endif

}  // namespace vandralis
