#pragma once

// The few calls of the operating system that reading, staging and replacing a savegame need,
// with the same meaning on Windows and elsewhere. File descriptors on both (the C runtime's on
// Windows); files are always opened in binary mode.

#include <cstdint>
#include <filesystem>
#include <string>

namespace vandralis::native {

enum class Kind { Missing, Regular, Folder, Other };

struct Status {
    Kind kind = Kind::Missing;
    const char* kindName = "";  // what an Other is, for messages: "a FIFO", "a device"
    std::uint64_t size = 0;
    std::int64_t modified = 0;    // nanoseconds
    std::uint32_t mode = 0;       // permission bits (on Windows only the owner's write bit)
    bool writeProtected = false;  // nobody may write it (read-only attribute on Windows)
    std::int64_t owner = -1;      // user and group ids; -1 where the system has none
    std::int64_t group = -1;
    std::uint64_t device = 0;  // with `inode`, which file this is; 0 where unknown
    std::uint64_t inode = 0;
};

int last_error();
std::string error_text(int error);

// Opens for reading without waiting: a FIFO opens at once instead of waiting for a writer.
int open_read(const std::filesystem::path& file);

// A file open for reading, closed when this goes. Closing a file opened only for reading
// loses nothing, whatever the close says.
class ReadingFile {
public:
    explicit ReadingFile(const std::filesystem::path& file) : fd_(open_read(file)) {}
    ~ReadingFile();
    ReadingFile(const ReadingFile&) = delete;
    ReadingFile& operator=(const ReadingFile&) = delete;
    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};
// Creates a new file that must not exist yet; `private_` gives it owner-only permissions.
int create_new(const std::filesystem::path& file, bool private_);
long long read_some(int fd, char* buffer, std::size_t size);
long long write_some(int fd, const char* bytes, std::size_t size);
int flush_to_disk(int fd);
int close_file(int fd);

// false with last_error() when the status cannot be had; a missing file is Kind::Missing.
bool status_of(int fd, Status& status);
bool status_of(const std::filesystem::path& file, Status& status);

// Whether this user may write `file`; `error` receives why not.
bool may_write(const std::filesystem::path& file, int& error);

// Gives the open file the owner and group of `like` where the system allows it, then its
// permissions.
bool take_attributes(int fd, const Status& like, std::string& error);

// Renames `from` over `to`, replacing it (MoveFileEx on Windows, where rename cannot).
bool replace(const std::filesystem::path& from, const std::filesystem::path& to,
             std::string& error);
// Removes a file; used from a signal handler too, so it only makes the system call.
int remove_file(const std::filesystem::path::value_type* file);
// Renames without replacing on Windows; from a signal handler too.
int rename_file(const std::filesystem::path::value_type* from,
                const std::filesystem::path::value_type* to);

// Flushes a folder's entries to disk, so a rename in it survives a power cut. Nothing to do on
// Windows, where the rename itself is written through.
bool sync_folder(const std::filesystem::path& folder, std::string& error);

std::uint32_t process_id();

}  // namespace vandralis::native
