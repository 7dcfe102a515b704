#pragma once

// What each half of the native layer (native_file_posix.cpp, native_file_windows.cpp) gives the
// part both share (native_file.cpp): the bare calls of the system, without the tests' hook.

#include <filesystem>
#include <string>
#include <string_view>

#include "safefile/native_file.h"

namespace vandralis::native::sys {

Error status_of(int fd, Status& status);
// One read or write of at most what the system takes at once; -1 with errno set.
long long read_once(int fd, char* buffer, std::size_t size);
long long write_once(int fd, const char* bytes, std::size_t size);

int create_new(const std::filesystem::path& file, Error& error);
Error flush_to_disk(int fd);
Error close_file(int fd);
Error rename_over(const std::filesystem::path& from, const std::filesystem::path& to);
Error rename_new(const std::filesystem::path& from, const std::filesystem::path& to, bool& existed);
Error exchange(const std::filesystem::path& a, const std::filesystem::path& b, bool& supported);
Error sync_folder(const std::filesystem::path& folder);
Writers hold_off_writers(int fd);
Writers find_writer(const Status& file, std::string& who);

}  // namespace vandralis::native::sys
