#include "safefile/savegame_key.h"

#include <system_error>

#include "safefile/native_file.h"

namespace vandralis {
namespace fs = std::filesystem;

namespace {

ScriptResult unresolved(const fs::path& script, const std::error_code& ec)
{
    return ScriptResult::failure(ScriptResult::Code::ReadFailed, script,
                                 "cannot be resolved to its full path (" + ec.message() +
                                     "), so its restore points and lock cannot be named.");
}

// The full path of `file`, which does not exist (or is a link to nothing): its folder's full
// path and its own name.
fs::path full_path_of_missing(const fs::path& file, std::error_code& ec)
{
    const fs::path folder = fs::canonical(file.parent_path(), ec);
    return ec ? fs::path() : folder / file.filename();
}

}  // namespace

ScriptResult savegame_key(const fs::path& script, std::string& key, fs::path* fullPath)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(script, ec);
    if (ec)
        return unresolved(script, ec);
    const fs::file_status status = fs::symlink_status(absolute, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return unresolved(script, ec);
    fs::path full;
    if (!fs::exists(status)) {
        full = full_path_of_missing(absolute, ec);
    } else {
        full = fs::canonical(absolute, ec);
        if (ec && fs::is_symlink(status)) {
            // A link to a savegame that is gone: the savegame it named.
            const fs::path target = fs::read_symlink(absolute, ec);
            if (!ec)
                full = full_path_of_missing(
                    target.is_absolute() ? target : absolute.parent_path() / target, ec);
        }
    }
    if (ec)
        return unresolved(script, ec);
    key = path_text(full);
    if (fullPath)
        *fullPath = full;
    if (native::case_insensitive(full.parent_path()))
        for (char& c : key)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    return ScriptResult::success();
}

}  // namespace vandralis
