// The freedesktop.org trash: the home trash, or the trash of the file's own file system.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "safefile/native_file.h"
#include "safefile/trash.h"
#include "safefile/user_folders.h"

namespace vandralis {
namespace fs = std::filesystem;
using Code = ScriptResult::Code;

namespace {

ScriptResult no_trash(const fs::path& folder, const std::string& why)
{
    return ScriptResult::failure(Code::NoTrash, folder, "has no trash: " + why + ".");
}

std::string system_words(int error) { return native::Error::of(error).text(); }

// Makes `folder` where it is missing, for this user alone; what is wrong where it cannot be
// made, or where what is there is no folder of its own. `shared`: a folder of a file system
// others use too, where a link is never followed (it could take the trashed files anywhere)
// and only this user's folder will do; the home trash may be a link the user made.
std::string trash_part(const fs::path& folder, bool shared)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return path_text(folder) + " cannot be made (" + system_words(errno) + ")";
    struct stat st {};
    if ((shared ? ::lstat(folder.c_str(), &st) : ::stat(folder.c_str(), &st)) != 0)
        return path_text(folder) + " cannot be examined (" + system_words(errno) + ")";
    if (S_ISLNK(st.st_mode))
        return path_text(folder) + " is a link";
    if (!S_ISDIR(st.st_mode))
        return path_text(folder) + " is no folder";
    if (shared && st.st_uid != ::geteuid())
        return path_text(folder) + " belongs to another user";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return path_text(folder) + " cannot be written (" + system_words(errno) + ")";
    return {};
}

// A trash folder with its files/ and info/; what is wrong, or empty.
std::string trash_folders(const fs::path& trash, bool shared)
{
    for (const fs::path& part : {trash, trash / "files", trash / "info"})
        if (std::string wrong = trash_part(part, shared); !wrong.empty())
            return wrong;
    return {};
}

// The file system `path` is on, from the nearest folder of it that exists.
bool device_of(fs::path path, dev_t& device)
{
    for (;;) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        if (errno != ENOENT || !path.has_relative_path())
            return false;
        path = path.parent_path();
    }
}

// The top folder of the file system `folder` (a full path) is on: the last folder upwards on
// the same device.
fs::path top_of(const fs::path& folder, dev_t device)
{
    fs::path top = folder;
    while (top.has_relative_path()) {
        struct stat st {};
        if (::stat(top.parent_path().c_str(), &st) != 0 || st.st_dev != device)
            break;
        top = top.parent_path();
    }
    return top;
}

// The `n`th name to try for `file` in the trash: Slot5.n, then Slot5.2.n, Slot5.3.n, ...
std::string trash_name(const fs::path& file, int n)
{
    if (n == 1)
        return file.filename().string();
    return file.stem().string() + "." + std::to_string(n) + file.extension().string();
}

// Takes away the .trashinfo of a file that did not go to the trash; where it cannot be, says
// so, for the end of the message (a file manager lists it as a file it cannot find).
std::string remove_info(const fs::path& infoFile)
{
    std::string left;
    if (const native::Error removed = native::remove_file(infoFile); removed)
        left.append(" ").append(path_text(infoFile) + " could not be removed (" + removed.text() +
                                ").");
    return left;
}

}  // namespace

ScriptResult find_trash(const fs::path& folder, TrashCan& can)
{
    std::error_code ec;
    const fs::path where = fs::canonical(folder.empty() ? fs::path(".") : folder, ec);
    if (ec)
        return ScriptResult::failure(Code::ReadFailed, folder,
                                     "cannot be resolved to its full path (" + ec.message() +
                                         "), so its trash cannot be found.");
    struct stat st {};
    if (::stat(where.c_str(), &st) != 0)
        return ScriptResult::failure(Code::ReadFailed, where,
                                     "cannot be examined (" + system_words(errno) + ").");
    const dev_t device = st.st_dev;

    // The home trash, for the files of the file system it is on.
    std::string why;
    const fs::path data = user_data_folder(why);
    dev_t homeDevice = 0;
    if (!data.empty() && device_of(data / "Trash", homeDevice) && homeDevice == device) {
        fs::create_directories(data, ec);
        if (ec)
            return no_trash(where, path_text(data) + " cannot be made (" + ec.message() + ")");
        if (std::string wrong = trash_folders(data / "Trash", false); !wrong.empty())
            return no_trash(where, wrong);
        can = {data / "Trash", {}};
        return ScriptResult::success();
    }

    // Another file system: its own trash, the administrator's where there is one fit for it,
    // else this user's, made where missing.
    const fs::path top = top_of(where, device);
    const std::string uid = std::to_string(::geteuid());
    const fs::path shared = top / ".Trash";
    struct stat sharedStatus {};
    std::string wrong;
    if (::lstat(shared.c_str(), &sharedStatus) == 0 && S_ISDIR(sharedStatus.st_mode) &&
        (sharedStatus.st_mode & S_ISVTX)) {
        wrong = trash_folders(shared / uid, true);
        if (wrong.empty()) {
            can = {shared / uid, top};
            return ScriptResult::success();
        }
    }
    const fs::path own = top / (".Trash-" + uid);
    const std::string ownWrong = trash_folders(own, true);
    if (ownWrong.empty()) {
        can = {own, top};
        return ScriptResult::success();
    }
    return no_trash(
        where, "it is on another file system than " +
                   (data.empty() ? std::string("the home trash") : path_text(data / "Trash")) +
                   ", and the trash of that file system (mounted at " + path_text(top) +
                   ") cannot be used: " + (wrong.empty() ? ownWrong : wrong + "; " + ownWrong));
}

ScriptResult move_to_trash(const fs::path& file, const TrashCan& can, TrashedFile& trashed)
{
    std::error_code ec;
    const fs::path folder =
        fs::canonical(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec);
    if (ec)
        return ScriptResult::failure(Code::WriteFailed, file,
                                     "cannot be resolved to its full path (" + ec.message() +
                                         "), so it cannot be moved to the trash.");
    const fs::path full = folder / file.filename();
    const fs::path path = can.top.empty() ? full : full.lexically_relative(can.top);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const std::string info = trash_info_text(path, now);

    // The first name free in info/ and files/ both.
    for (int n = 1; n <= 1000; ++n) {
        const std::string name = trash_name(file, n);
        const fs::path infoFile = can.folder / "info" / (name + ".trashinfo");
        const fs::path inTrash = can.folder / "files" / name;
        native::Error error;
        const int fd = native::create_new(infoFile, error);
        if (fd < 0) {
            if (error.code == EEXIST)
                continue;
            return ScriptResult::failure(Code::WriteFailed, infoFile,
                                         "cannot be created (" + error.text() + "), so " +
                                             path_text(file) + " was not moved to the trash.");
        }
        native::Error written = native::write_all(fd, info);
        if (!written)
            written = native::flush_to_disk(fd);
        const native::Error closed = native::close_file(fd);
        if (!written)
            written = closed;
        if (written) {
            const std::string left = remove_info(infoFile);
            return ScriptResult::failure(Code::WriteFailed, infoFile,
                                         "cannot be written (" + written.text() + "), so " +
                                             path_text(file) + " was not moved to the trash." +
                                             left);
        }
        bool existed = false;
        if (const native::Error moved = native::rename_new(full, inTrash, existed); moved) {
            const std::string left = remove_info(infoFile);
            return ScriptResult::failure(Code::WriteFailed, file,
                                         "cannot be moved to the trash " + path_text(can.folder) +
                                             " (" + moved.text() + ")." + left);
        }
        if (existed) {
            // A file without its .trashinfo holds that name: the next one.
            if (const std::string left = remove_info(infoFile); !left.empty())
                return ScriptResult::failure(Code::WriteFailed, file,
                                             "was not moved to the trash:" + left);
            continue;
        }
        trashed = {full, inTrash, infoFile};
        ScriptResult done;
        for (const fs::path& changed : {can.folder / "info", can.folder / "files", folder})
            if (const native::Error flushed = native::sync_folder(changed);
                flushed && done.warning.empty())
                done.warning = path_text(file) + " was moved to the trash, but " +
                               path_text(changed) + " could not be flushed to disk (" +
                               flushed.text() + ").";
        return done;
    }
    return ScriptResult::failure(Code::WriteFailed, can.folder,
                                 "has no free name left for " + path_text(file.filename()) +
                                     ", so it was not moved to the trash.");
}

ScriptResult put_back_from_trash(const TrashedFile& trashed)
{
    if (trashed.file.empty())
        return ScriptResult::failure(Code::WriteFailed, trashed.original,
                                     "cannot be taken back out of the trash by this program.");
    bool existed = false;
    if (const native::Error moved = native::rename_new(trashed.file, trashed.original, existed))
        return ScriptResult::failure(Code::WriteFailed, trashed.original,
                                     "cannot be put back from the trash (" + moved.text() +
                                         "); it is in the trash as " + path_text(trashed.file) +
                                         ".");
    if (existed)
        return ScriptResult::failure(Code::Changed, trashed.original,
                                     "was created again by another program meanwhile, so the "
                                     "one in the trash, " +
                                         path_text(trashed.file) + ", was left there.");
    ScriptResult done;
    if (const native::Error removed = native::remove_file(trashed.info); removed)
        done.warning = path_text(trashed.info) + " could not be removed (" + removed.text() +
                       "); the trash may list " + path_text(trashed.original) + " still.";
    if (const native::Error flushed = native::sync_folder(trashed.original.parent_path());
        flushed) {
        if (!done.warning.empty())
            done.warning += ' ';
        done.warning.append(path_text(trashed.original))
            .append(" was put back, but its folder could not be flushed to disk (")
            .append(flushed.text())
            .append(").");
    }
    return done;
}

}  // namespace vandralis
