#pragma once

#include <filesystem>
#include <string>

namespace vandralis {

// What a file operation of the core did. On failure it names the file (or field) and says
// what went wrong, in words a message box can show as they are.
struct ScriptResult {
    enum class Code {
        Ok,
        NotFound,        // the file does not exist
        ReadFailed,      // could not open or read the file
        WriteFailed,     // could not create, write, flush or replace the file
        EmptyStore,      // nothing was read, so there is nothing to write back
        TooManyLines,    // the script has more lines than can be held and written back
        BadFieldValue,   // a field holds something that cannot go into a savegame line
    };

    Code code = Code::Ok;
    std::filesystem::path file;  // the file concerned (empty when only a field is concerned)
    std::string field;           // the field concerned, for BadFieldValue
    std::string reason;          // what went wrong, e.g. the system's error text
    std::string warning;         // on success: something the user should still hear about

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
