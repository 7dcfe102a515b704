#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "script/result.h"

namespace vandralis {

// What a file held when it was read or written: enough to tell later that something else (the
// game) has written it since. The hash catches a rewrite of the same size within the clock's
// resolution; it guards against accidents, not against an attacker.
struct FileRecord {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // the system's modification time, in nanoseconds
    std::uint64_t hash = 0;

    bool operator==(const FileRecord&) const = default;
};

// The largest script the core reads: far above any savegame the game writes, and small enough
// to hold in memory a few times over on any machine the game runs on.
inline constexpr std::uint64_t kMaxScriptBytes = 256ull << 20;

// Reads the whole file as bytes; `record`, when given, describes exactly the bytes read.
// Refuses at once what is not a regular file (a folder, a FIFO, a device) and a file larger
// than kMaxScriptBytes.
ScriptResult read_file(const std::filesystem::path& file, std::string& bytes,
                       FileRecord* record = nullptr);

// The record of the file as it is on disk now (it is read whole).
ScriptResult record_file(const std::filesystem::path& file, FileRecord& record);

// A file as its reader read it, which a replace expects to find still on disk: the record of
// the read, and the bytes themselves while the reader holds them. Bytes held are compared
// directly (and are the copy a backup is made of), which spares reading and hashing the file
// once more.
struct AsRead {
    FileRecord record;
    std::string_view bytes;  // not held: data() is null

    AsRead(const FileRecord& record) : record(record) {}  // NOLINT: a record is all many have
    AsRead(const FileRecord& record, std::string_view bytes) : record(record), bytes(bytes) {}
    bool holdsBytes() const { return bytes.data() != nullptr; }
};

// Success when the file on disk is still the one `expected` describes; Changed when something
// has written it since, NotFound when it is gone.
ScriptResult check_unchanged(const std::filesystem::path& file, const AsRead& expected);
// The same from the file's size and time alone: a failure is certain, a success only likely.
ScriptResult check_unchanged_at_a_glance(const std::filesystem::path& file,
                                         const FileRecord& expected);

// The failures of a file that is no longer what was read: written meanwhile, or gone.
ScriptResult changed_since_read(const std::filesystem::path& file);
ScriptResult gone_since_read(const std::filesystem::path& file);

// Replaces `file` with `bytes`, or leaves it exactly as it was: the bytes go to a temporary
// file in the same folder, are flushed to disk, and the temporary file is then renamed over
// `file`, which keeps its owner, group and permissions. With `expected`, refuses (Changed)
// when the file on disk no longer matches it. No temporary file is left behind.
ScriptResult write_file_atomic(const std::filesystem::path& file, std::string_view bytes,
                               const AsRead* expected = nullptr, FileRecord* written = nullptr);

// Whether two paths name one file: the same path, or the same file through links.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// The path of the backup of a script: the same name with the extension ".bak".
std::filesystem::path backup_path(const std::filesystem::path& script);

namespace detail {
FileRecord record_of(std::string_view bytes, std::int64_t modified);
// read_file without hashing: the file's modification time at the read instead of a record,
// for readers that want a record only now and then.
ScriptResult read_file_timed(const std::filesystem::path& file, std::string& bytes,
                             std::int64_t& modified);
}  // namespace detail

}  // namespace vandralis
