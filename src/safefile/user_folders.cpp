/*
 * Finds the user's data folder: LOCALAPPDATA on Windows; elsewhere an absolute XDG_DATA_HOME, else
 * .local/share under HOME or the user database's home, giving empty with a reason when none is
 * absolute.
 */
#include "safefile/user_folders.h"

#include <cstdlib>
#include <vector>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace vandralis {
namespace fs = std::filesystem;

fs::path user_data_folder(std::string& why)
{
#ifdef _WIN32
    if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local)
        return fs::path(local);
    why = "LOCALAPPDATA is not set";
    return {};
#else
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data);
    const char* home = std::getenv("HOME");
    std::string fromPasswd;
    if (!home || *home != '/') {
        std::vector<char> buffer(16384);
        struct passwd entry {};
        struct passwd* found = nullptr;
        // pw_dir points into buffer, which dies with this block, so it is copied into fromPasswd
        // and home points at that copy.
        if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && *found->pw_dir == '/')
            home = (fromPasswd = found->pw_dir).c_str();
    }
    if (home && *home == '/')
        return fs::path(home) / ".local" / "share";
    why = "neither XDG_DATA_HOME nor HOME names a folder";
    return {};
#endif
}

}  // namespace vandralis
