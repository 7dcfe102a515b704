#include "script/result.h"

namespace vandralis {

std::string ScriptResult::message() const
{
    if (ok())
        return {};
    if (!field.empty())
        return "Field " + field + ": " + reason;
    if (file.empty())
        return reason;
    const auto name = file.u8string();  // UTF-8 on every platform, for messages
    return std::string(name.begin(), name.end()) + ": " + reason;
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

}  // namespace vandralis
