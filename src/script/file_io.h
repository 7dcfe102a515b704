#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "script/result.h"

namespace vandralis {

// Reads the whole file as bytes.
ScriptResult read_file(const std::filesystem::path& file, std::string& bytes);

// Replaces `file` with `bytes`, or leaves it exactly as it was: the bytes go to a temporary
// file in the same folder, are flushed to disk, and the temporary file is then renamed over
// `file`. An existing file's permissions are kept. No temporary file is left behind.
ScriptResult write_file_atomic(const std::filesystem::path& file, std::string_view bytes);

// Copies `from` byte for byte to `to` as carefully as write_file_atomic: either `to` becomes a
// complete copy or it is left as it was.
ScriptResult copy_file_atomic(const std::filesystem::path& from, const std::filesystem::path& to);

// The path of the backup of a script: the same name with the extension ".bak".
std::filesystem::path backup_path(const std::filesystem::path& script);

}  // namespace vandralis
