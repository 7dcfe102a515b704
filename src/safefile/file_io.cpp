/*
 * Reads a savegame file whole into memory and turns each failure into a ScriptResult that names
 * the file and says why in words. The path-based read_file opens the file and hands the descriptor
 * to the descriptor-based one. The descriptor-based read_file requires a regular file of at most
 * kMaxScriptBytes and rewinds before reading, so the whole file is read even from a descriptor
 * already read from.
 */
#include "safefile/file_io.h"

#include <cerrno>
#include <new>

namespace vandralis {
namespace fs = std::filesystem;
using Code = ScriptResult::Code;

namespace {

std::string mebibytes(std::uint64_t bytes)
{
    // Rounds up to whole mebibytes: 1 byte gives "1 MiB", 1048576 gives "1 MiB", 1048577 gives "2
    // MiB".
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

ScriptResult too_large(const fs::path& file, std::uint64_t size)
{
    return ScriptResult::failure(Code::ReadFailed, file,
                                 "is " + mebibytes(size) + ", more than the " +
                                     mebibytes(kMaxScriptBytes) +
                                     " a savegame script can have; it is not read.");
}

// What a file that is no savegame file is, in words; empty for a regular file.
ScriptResult not_a_file(const fs::path& file, const native::Status& status)
{
    if (status.kind == native::Kind::Folder)
        return ScriptResult::failure(Code::ReadFailed, file, "is a folder, not a file.");
    return ScriptResult::failure(Code::ReadFailed, file,
                                 std::string("is ") + status.kindName +
                                     ", not a savegame file; it is not read.");
}

ScriptResult open_failure(const fs::path& file, const native::Error& error)
{
    // ENOENT is compared only for a non-Windows error code.
    if (error.code == ENOENT && !error.windows)
        return ScriptResult::failure(Code::NotFound, file, "the file does not exist.");
    // A socket cannot be opened ("No such device or address") and Windows refuses to open a
    // folder ("Permission denied"): say what it is instead.
    if (native::Status status; !native::status_of(file, status) &&
                               status.kind != native::Kind::Regular &&
                               status.kind != native::Kind::Missing)
        return not_a_file(file, status);
    // Also reached when the path cannot be examined or is regular or missing.
    return ScriptResult::failure(Code::ReadFailed, file, "cannot be read: " + error.text() + ".");
}

}  // namespace

ScriptResult read_file(const fs::path& file, std::string& bytes, native::Status* status)
{
    const native::ReadingFile opened(file);
    if (!opened)
        return open_failure(file, opened.error());
    return read_file(opened.fd(), file, bytes, status);
}

ScriptResult read_file(int fd, const fs::path& file, std::string& bytes, native::Status* status)
{
    native::Status st;
    if (auto e = native::status_of(fd, st))
        return ScriptResult::failure(Code::ReadFailed, file, "cannot be read: " + e.text() + ".");
    if (st.kind != native::Kind::Regular)
        return not_a_file(file, st);
    // Checked before any reading, so an oversized file is never allocated for.
    if (st.size > kMaxScriptBytes)
        return too_large(file, st.size);

    std::string data;
    try {
        native::Error e = native::rewind(fd);
        if (!e)
            e = native::read_all(fd, data, st.size, kMaxScriptBytes);
        if (e) {
            // EFBIG here means the read passed the cap, so the size reported is what was read by
            // then.
            if (e.code == EFBIG && !e.windows)
                return too_large(file, data.size());
            return ScriptResult::failure(Code::ReadFailed, file,
                                         "cannot be read: " + e.text() + ".");
        }
    } catch (const std::bad_alloc&) {
        return ScriptResult::failure(Code::ReadFailed, file,
                                     "cannot be read: there is not enough memory for its " +
                                         mebibytes(st.size) + ".");
    }
    // The time and size the bytes were read at: a file that grew while it was read has the
    // size that was read.
    if (status) {
        *status = st;
        status->size = data.size();
    }
    // `bytes` is assigned only on success; on any failure the caller's string is left as it was.
    bytes = std::move(data);
    return ScriptResult::success();
}

bool same_file(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    // Any error from equivalent, such as a missing file, yields false.
    return a == b || fs::equivalent(a, b, ec);
}

fs::path backup_path(const fs::path& script)
{
    auto bak = script;
    // "save.txt" becomes "save.bak"; a name without an extension gains ".bak".
    bak.replace_extension(".bak");
    return bak;
}

}  // namespace vandralis
