/*
 * Turns a failed ScriptResult into one line of text, builds failures from their parts, and gives
 * paths as UTF-8 text for those lines; message picks its shape by which of file and field are set.
 */
#include "script/result.h"

namespace vandralis {

std::string ScriptResult::message() const
{
    if (ok())
        return {};
    if (!field.empty() && !file.empty())
        return path_text(file) + ": field " + field + ": " + reason;
    if (!field.empty())
        return "Field " + field + ": " + reason;
    if (file.empty())
        return reason;
    return path_text(file) + ": " + reason;
}

ScriptResult ScriptResult::failure(Code code, std::filesystem::path file, std::string reason,
                                   std::string field)
{
    ScriptResult r;
    r.code = code;
    r.file = std::move(file);
    r.reason = std::move(reason);
    r.field = std::move(field);
    return r;
}

std::string path_text(const std::filesystem::path& path)
{
    // In C++20 u8string yields char8_t text, so its bytes are copied into a plain std::string
    // unchanged.
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace vandralis
