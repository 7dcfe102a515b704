#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "safefile/native_file.h"
#include "script/result.h"

namespace vandralis {

// The largest script the core reads: far above any savegame the game writes, and small enough
// to hold in memory a few times over on any machine the game runs on.
inline constexpr std::uint64_t kMaxScriptBytes = 256ull << 20;

// Reads the whole file as bytes. Refuses at once what is not a regular file (a folder, a FIFO,
// a device, a socket) and a file larger than kMaxScriptBytes. `status`, when given, receives
// the file's status as it was read: its identity, size and time.
ScriptResult read_file(const std::filesystem::path& file, std::string& bytes,
                       native::Status* status = nullptr);
// The same from `fd`, the file `file` already open (from its beginning, wherever it stands).
ScriptResult read_file(int fd, const std::filesystem::path& file, std::string& bytes,
                       native::Status* status = nullptr);

// Whether two paths name one file: the same path, or the same file through links.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// The path of the backup of a script: the same name with the extension ".bak".
std::filesystem::path backup_path(const std::filesystem::path& script);

}  // namespace vandralis
