#pragma once

#include <filesystem>
#include <string>

namespace vandralis {

// What a file operation of the core did. On failure it names the file (or field) and says what
// went wrong, in words a message box can show as they are. The reason says only what went
// wrong; what that means for the user's files is for the caller to say, since only the caller
// knows what the user asked for.
struct [[nodiscard]] ScriptResult {
    enum class Code {
        Ok,
        NotFound,        // the file does not exist (or no longer exists)
        ReadFailed,      // could not open or read the file, or it is no savegame file at all
        WriteFailed,     // could not create, write, flush or replace the file
        WriteProtected,  // the file is write-protected, or this user may not write it
        Changed,         // the file changed on disk since it was read
        BeingWritten,    // another program is writing the file (or, where the system cannot
                         // tell, it changed moments ago and looks half written)
        Locked,          // another edit of the same file is under way
        NoRestorePoint,  // no restore point could be kept of the file, so it was not replaced
        EmptyStore,      // nothing was read, so there is nothing to write back
        TooManyLines,    // the script has more lines than can be held and written back
        BadFieldValue,   // a field holds something that cannot go into a savegame line
        NoSuchLine,      // a field was set whose line the script does not have
        NoTrash,         // there is no trash for the file's folder to move it to
    };

    Code code = Code::Ok;
    std::filesystem::path file;  // the file concerned (empty when only a field is concerned)
    std::string field;           // the field concerned, for BadFieldValue and NoSuchLine
    std::string reason;          // what went wrong, e.g. the system's error text
    std::string warning;         // on success: something the user should still hear about
    // On a failed save with a backup: the backup already holds the script as it was read
    // (its earlier content is gone). Otherwise every file is as it was before the call, but
    // where `scriptReplaced` says otherwise.
    bool backupReplaced = false;
    // On a failed save: the script holds the new content all the same (a game's save of the
    // last instant could not be put back, and the reason says where it is kept instead).
    bool scriptReplaced = false;

    explicit operator bool() const { return code == Code::Ok; }
    bool ok() const { return code == Code::Ok; }

    // One line for a person: "<file>: <reason>" or "Field <field>: <reason>".
    std::string message() const;

    static ScriptResult success() { return {}; }
    static ScriptResult failure(Code code, std::filesystem::path file, std::string reason,
                                std::string field = {});
};

// A path as UTF-8 text for messages, on every platform.
std::string path_text(const std::filesystem::path& path);

}  // namespace vandralis
