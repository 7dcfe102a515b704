#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "script/file_io.h"
#include "script/result.h"

namespace vandralis {

// A file of a save under way that a run ended by a signal must not leave behind: it is
// removed, or renamed back to `restoreTo` (an earlier backup held aside). Registered from
// creation until the save no longer needs it.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile() { forget(); }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void watch(const std::filesystem::path& file, const std::filesystem::path& restoreTo = {});
    void forget();

private:
    int slot_ = -1;
};

// Makes SIGINT, SIGTERM and SIGHUP (a console's Ctrl+C or close on Windows) first remove the
// temporary files of a save under way and put an earlier backup held aside back in its place.
void clean_up_saves_on_signals();

// New content for a file, complete and flushed to disk in a temporary file beside it (beside
// the file a symbolic link points to), not yet in place. The temporary file is removed unless
// commit() puts it in place.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes `bytes` to a new temporary file; they must stay alive until commit(). When `like` exists (by default the file itself),
    // the temporary file stays private while it is written and then takes like's owner and
    // group (where the system allows) and permissions. Refuses a file that is write-protected,
    // that this user may not write, or that is not a regular file.
    ScriptResult stage(const std::filesystem::path& file, std::string_view bytes,
                       const std::filesystem::path& like = {});
    // Renames the temporary file over the file; `record` receives the record of what is now
    // in place.
    ScriptResult commit(FileRecord* record = nullptr);

    // The file that commit() replaces: the target of a link rather than the link.
    const std::filesystem::path& target() const { return target_; }
    // Whether the target existed when the content was staged.
    bool replacesAFile() const { return replaces_; }

private:
    std::filesystem::path file_;  // as named by the caller, for messages
    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::string_view bytes_;  // the caller's, alive until commit()
    std::int64_t modified_ = 0;
    PendingFile pending_;
    bool replaces_ = false;
};

// A fresh name for a temporary file beside `file`: short and of fixed length, so that it fits
// wherever the file's own name fits.
std::filesystem::path temporary_name(const std::filesystem::path& file);

// Renames `from` over `to`, replacing it if it exists. `to` is named in a failure.
ScriptResult replace_by_rename(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes the folder that holds `file` to disk; an empty string, or the reason it failed.
std::string sync_folder_of(const std::filesystem::path& file);

// Tests only: a failure to return instead of renaming `from` to `to` (an empty text renames).
// Lets tests reach the steps that undo a save when its last rename fails.
void set_rename_fault_for_tests(
    std::function<std::string(const std::filesystem::path& from, const std::filesystem::path& to)>
        fault);

}  // namespace vandralis
