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

// Reads the whole file as bytes; `record`, when given, describes exactly the bytes read.
ScriptResult read_file(const std::filesystem::path& file, std::string& bytes,
                       FileRecord* record = nullptr);

// The record of the file as it is on disk now (it is read whole).
ScriptResult record_file(const std::filesystem::path& file, FileRecord& record);

// New content for a file, complete and flushed to disk in a temporary file beside it (beside
// the file a symbolic link points to), not yet in place. The temporary file is removed unless
// commit() puts it in place.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes `bytes` to the temporary file with the permissions of the file it will replace.
    ScriptResult stage(const std::filesystem::path& file, std::string_view bytes);
    // Renames the temporary file over the file; `record` receives the record of what is now
    // in place.
    ScriptResult commit(FileRecord* record = nullptr);

    // The file that commit() replaces: the target of a link rather than the link.
    const std::filesystem::path& target() const { return target_; }

private:
    std::filesystem::path file_;  // as named by the caller, for messages
    std::filesystem::path target_;
    std::filesystem::path temp_;
    FileRecord record_;
};

// Replaces `file` with `bytes`, or leaves it exactly as it was: the bytes go to a temporary
// file in the same folder, are flushed to disk, and the temporary file is then renamed over
// `file`. An existing file's permissions are kept. No temporary file is left behind.
ScriptResult write_file_atomic(const std::filesystem::path& file, std::string_view bytes,
                               FileRecord* record = nullptr);

// Copies `from` byte for byte to `to` as carefully as write_file_atomic: either `to` becomes a
// complete copy or it is left as it was.
ScriptResult copy_file_atomic(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` over `to`, replacing it if it exists (which needs its own call on Windows).
ScriptResult replace_by_rename(const std::filesystem::path& from, const std::filesystem::path& to);

// A name for a temporary file beside `file` that no other file has yet.
std::filesystem::path temporary_name(const std::filesystem::path& file);

// The path of the backup of a script: the same name with the extension ".bak".
std::filesystem::path backup_path(const std::filesystem::path& script);

}  // namespace vandralis
