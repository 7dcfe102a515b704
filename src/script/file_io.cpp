/*
 * Reads savegame scripts whole, within a size limit, and replaces them atomically after checking
 * that nothing else has written them since they were read. Every read opens the file and takes the
 * status of the open descriptor, so the kind, size and time describe the bytes actually read. A
 * FileRecord built from size, time and hash is what later checks compare against. check_unchanged
 * compares size and time first, then the content itself or a fresh record. write_file_atomic runs
 * that check after staging the new bytes and before committing them.
 */
#include "script/file_io.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <new>

#include "script/native_file.h"
#include "script/staged_file.h"

namespace vandralis {
namespace fs = std::filesystem;
using Code = ScriptResult::Code;

namespace {

// Turns an errno from opening or reading into a message. ENOENT becomes NotFound; every other
// value becomes ReadFailed.
ScriptResult read_failure(const fs::path& file, int err)
{
    // The path's status is only asked for when the error was not ENOENT.
    if (err == ENOENT)
        return ScriptResult::failure(Code::NotFound, file, "the file does not exist.");
    // Windows refuses to open a folder as a file ("Permission denied"): say what it is.
    if (native::Status status;
        native::status_of(file, status) && status.kind == native::Kind::Folder)
        return ScriptResult::failure(Code::ReadFailed, file, "is a folder, not a file.");
    return ScriptResult::failure(Code::ReadFailed, file,
                                 "cannot be read: " + native::error_text(err) + ".");
}

// Rounds up to whole mebibytes, so no size over the limit reads as the limit itself: 1 byte gives
// "1 MiB", and 1048577 bytes give "2 MiB".
std::string mebibytes(std::uint64_t bytes)
{
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

ScriptResult too_large(const fs::path& file, std::uint64_t size)
{
    return ScriptResult::failure(Code::ReadFailed, file,
                                 "is " + mebibytes(size) + ", more than the " +
                                     mebibytes(kMaxScriptBytes) +
                                     " a savegame script can have; it is not read.");
}

// Reads the open file to its end into `data`, which is already as large as the file was.
// Keeps reading past that size in case the file grows meanwhile (the game may be writing it).
int read_to_end(int fd, std::string& data, std::size_t& used)
{
    // The buffer starts at the stat size plus one, so it is never empty and doubling always grows
    // it. The cap at kMaxScriptBytes + 1 leaves room for one byte past the limit, which is how an
    // oversized file is noticed.
    for (;;) {
        if (used == data.size())
            data.resize(std::min<std::size_t>(data.size() * 2, kMaxScriptBytes + 1));
        const auto n = native::read_some(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        used += static_cast<std::size_t>(n);
        // Only the bytes actually read count here, so a file that grew past the limit after its
        // stat is caught as well.
        if (used > kMaxScriptBytes)
            return EFBIG;
    }
}

}  // namespace

namespace detail {

FileRecord record_of(std::string_view bytes, std::int64_t modified)
{
    return {bytes.size(), modified, std::hash<std::string_view>{}(bytes)};
}

}  // namespace detail

// The status comes from the descriptor already opened. It therefore describes the file that is
// read, even if the path is replaced between the open and the read.
ScriptResult detail::read_file_timed(const fs::path& file, std::string& bytes,
                                     std::int64_t& modified)
{
    const native::ReadingFile opened(file);
    if (!opened)
        return read_failure(file, native::last_error());
    const int fd = opened.fd();

    native::Status status;
    if (!native::status_of(fd, status))
        return read_failure(file, native::last_error());
    if (status.kind == native::Kind::Folder)
        return ScriptResult::failure(Code::ReadFailed, file, "is a folder, not a file.");
    if (status.kind != native::Kind::Regular)
        return ScriptResult::failure(Code::ReadFailed, file,
                                     std::string("is ") + status.kindName +
                                         ", not a savegame file; it is not read.");
    // A file that is too large is refused from its stat size, before any memory is reserved for
    // it.
    if (status.size > kMaxScriptBytes)
        return too_large(file, status.size);

    std::string data;
    std::size_t used = 0;
    try {
        // One byte more than the stat size. A read that fills exactly the old size then returns 0
        // into spare room, with no growing step.
        data.resize(static_cast<std::size_t>(status.size) + 1);
        if (const int err = read_to_end(fd, data, used); err != 0) {
            // EFBIG is only produced by read_to_end for a file past the limit. The reported size
            // is the bytes read so far, not the stat size.
            if (err == EFBIG)
                return too_large(file, used);
            return read_failure(file, err);
        }
    } catch (const std::bad_alloc&) {
        // The allocation can still fail for files under the limit. That failure is returned as a
        // ReadFailed result instead of an exception.
        return ScriptResult::failure(Code::ReadFailed, file,
                                     "cannot be read: there is not enough memory for its " +
                                         mebibytes(status.size) + ".");
    }
    // Trims the spare byte and any unused room, so `bytes` holds exactly what was read.
    data.resize(used);
    // The modification time is the one taken when the file was opened, before the read. `bytes`
    // and `modified` are only assigned on success.
    modified = status.modified;
    bytes = std::move(data);
    return ScriptResult::success();
}

ScriptResult read_file(const fs::path& file, std::string& bytes, FileRecord* record)
{
    std::int64_t modified = 0;
    auto r = detail::read_file_timed(file, bytes, modified);
    // The record is only filled on success, and it hashes exactly the bytes returned.
    if (r && record)
        *record = detail::record_of(bytes, modified);
    return r;
}

namespace {

// Compares the file with `bytes` a piece at a time, without holding the file in memory.
ScriptResult compare_content(const fs::path& file, std::string_view bytes, bool& same)
{
    const native::ReadingFile opened(file);
    if (!opened)
        return read_failure(file, native::last_error());
    const int fd = opened.fd();
    // The 64 KiB piece lives on the stack, so no file-sized buffer is needed for the comparison.
    char piece[64 * 1024];
    std::size_t at = 0;
    same = true;
    for (;;) {
        const auto n = native::read_some(fd, piece, sizeof piece);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return read_failure(file, errno);
        }
        if (n == 0)
            break;
        const auto count = static_cast<std::size_t>(n);
        // A piece longer than the bytes still left means the file is longer than expected. The
        // memcmp is then skipped, which also keeps it from reading past `bytes`.
        if (count > bytes.size() - at || std::memcmp(piece, bytes.data() + at, count) != 0) {
            same = false;
            return ScriptResult::success();
        }
        at += count;
    }
    // The file ended. It matches only if every expected byte was seen: a shorter file, or an empty
    // file against non-empty bytes, differs.
    same = at == bytes.size();
    return ScriptResult::success();
}

}  // namespace

ScriptResult record_file(const fs::path& file, FileRecord& record)
{
    std::string bytes;
    return read_file(file, bytes, &record);
}

ScriptResult changed_since_read(const fs::path& file)
{
    return ScriptResult::failure(Code::Changed, file,
                                 "changed on disk while it was being edited, probably by the "
                                 "game.");
}

ScriptResult gone_since_read(const fs::path& file)
{
    return ScriptResult::failure(Code::NotFound, file,
                                 "no longer exists; it was deleted or moved after it was read.");
}

// Only a missing file or a regular file with a different size or time fails here. Any other status
// passes, and the full check decides.
ScriptResult check_unchanged_at_a_glance(const fs::path& file, const FileRecord& expected)
{
    native::Status status;
    if (native::status_of(file, status) && status.kind == native::Kind::Missing)
        return gone_since_read(file);
    if (status.kind == native::Kind::Regular &&
        (status.size != expected.size || status.modified != expected.modified))
        return changed_since_read(file);
    return ScriptResult::success();
}

ScriptResult check_unchanged(const fs::path& file, const AsRead& expected)
{
    // A different size or time needs no reading; the same ones still do, since a rewrite of the
    // same size can fall within the clock's resolution.
    if (auto r = check_unchanged_at_a_glance(file, expected.record); !r)
        return r;
    if (expected.holdsBytes()) {
        bool same = false;
        if (auto r = compare_content(file, expected.bytes, same); !r)
            return r.code == Code::NotFound ? gone_since_read(file) : r;
        return same ? ScriptResult::success() : changed_since_read(file);
    }
    FileRecord now;
    if (auto r = record_file(file, now); !r)
        return r.code == Code::NotFound ? gone_since_read(file) : r;
    // Without held bytes the file is read and hashed again, and the whole record must match.
    return now == expected.record ? ScriptResult::success() : changed_since_read(file);
}

ScriptResult write_file_atomic(const fs::path& file, std::string_view bytes, const AsRead* expected,
                               FileRecord* written)
{
    StagedFile staged;
    // Nothing on disk changes until the staged file commits. A failed stage leaves `file` as it
    // was.
    if (auto r = staged.stage(file, bytes); !r)
        return r;
    if (expected) {
        // The check runs against the path the staged file will actually replace, as late as
        // possible before the rename. On failure the result names the path the caller passed, not
        // the resolved target.
        if (auto r = check_unchanged(staged.target(), *expected); !r) {
            r.file = file;
            return r;
        }
    }
    ScriptResult done = staged.commit(written);
    // The folder's flush result is kept as a warning only. The replace itself has already
    // succeeded.
    if (done)
        done.warning = sync_folder_of(staged.target());
    return done;
}

bool same_file(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    // The error_code form of equivalent returns false, instead of throwing, when either path does
    // not exist.
    return a == b || fs::equivalent(a, b, ec);
}

fs::path backup_path(const fs::path& script)
{
    // Slot5.n becomes Slot5.bak. A name with no extension gets ".bak" appended.
    auto bak = script;
    bak.replace_extension(".bak");
    return bak;
}

}  // namespace vandralis
