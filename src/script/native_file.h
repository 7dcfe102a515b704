#pragma once

// The few calls of the operating system that reading, staging and replacing a savegame need,
// with the same meaning on Windows and elsewhere. File descriptors on both (the C runtime's on
// Windows); files are always opened in binary mode. Every call that can fail says why in an
// Error: the system's own code and words.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vandralis::native {

// A failure of the system, or none. `code` is an errno value, or on Windows a Windows error
// code where `windows` is set.
struct Error {
    int code = 0;
    bool windows = false;

    explicit operator bool() const { return code != 0; }
    // The system's own words for it, in UTF-8, without a full stop.
    std::string text() const;

    static Error of(int errnoValue) { return {errnoValue, false}; }
    static Error last();  // errno
#ifdef _WIN32
    static Error last_windows();  // GetLastError()
#endif
};

enum class Kind { Missing, Regular, Folder, Link, Other };

struct Status {
    Kind kind = Kind::Missing;
    const char* kindName = "";  // what an Other is, for messages: "a FIFO", "a socket"
    std::uint64_t size = 0;
    std::int64_t modified = 0;    // nanoseconds since the epoch
    std::uint32_t mode = 0;       // permission bits (on Windows only the owner's write bit)
    bool writeProtected = false;  // nobody may write it (the read-only attribute on Windows)
    std::int64_t owner = -1;      // user and group ids; -1 where the system has none
    std::int64_t group = -1;
    std::uint64_t device = 0;  // with `inode`, which file this is; 0 where unknown
    std::uint64_t inode = 0;
};

// The same file: device and inode, where the system has them.
inline bool same_identity(const Status& a, const Status& b)
{
    return a.inode == 0 || b.inode == 0 || (a.device == b.device && a.inode == b.inode);
}

// A missing file is Kind::Missing, not an error. `follow` false: a symbolic link is Kind::Link.
Error status_of(int fd, Status& status);
Error status_of(const std::filesystem::path& file, Status& status, bool follow = true);

// Opens for reading without waiting: a FIFO opens at once instead of waiting for a writer.
int open_read(const std::filesystem::path& file, Error& error);
// Opens for taking an advisory lock: for writing where this user may write (a network file
// system locks only such a descriptor), else for reading. Nothing is ever written through it.
int open_for_lock(const std::filesystem::path& file, Error& error);
// Creates a new file that must not exist yet, readable and writable by its owner only.
int create_new(const std::filesystem::path& file, Error& error);

// Reads what is there, up to `size` bytes: the count, 0 at the end, -1 with errno set. An
// interrupted read is tried again.
long long read_some(int fd, char* buffer, std::size_t size);
// Reads from `fd` to its end into `bytes`, `sizeHint` the size the file had a moment ago;
// stops with EFBIG past `limit` bytes.
Error read_all(int fd, std::string& bytes, std::uint64_t sizeHint, std::uint64_t limit);
Error write_all(int fd, std::string_view bytes);
Error flush_to_disk(int fd);
Error close_file(int fd);

// A file open for reading, closed when this goes. Closing a file opened only for reading
// loses nothing, whatever the close says.
class ReadingFile {
public:
    explicit ReadingFile(const std::filesystem::path& file) : fd_(open_read(file, error_)) {}
    ~ReadingFile();
    ReadingFile(const ReadingFile&) = delete;
    ReadingFile& operator=(const ReadingFile&) = delete;
    int fd() const { return fd_; }
    const Error& error() const { return error_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    Error error_;
    int fd_;
};

// Whether this user may write `file`.
Error may_write(const std::filesystem::path& file);

// Whether this user can give a new file the owner and group of `like`: root can, and the owner
// can with a group of their own. Where not, the name of the owner (and group) it could not keep.
bool can_keep_owner(const Status& like, std::string& whose);

// What a new file takes over from the file it replaces: owner, group and permissions (in
// `status`), and the extended attributes, POSIX ACLs included.
struct Attributes {
    Status status;
    std::vector<std::pair<std::string, std::string>> extended;  // name, value
};
// Reads the attributes of `file`, whose status is `status`.
Error read_attributes(const std::filesystem::path& file, const Status& status, Attributes& out);
// Gives the open file `fd`, whose status is `mine`, the attributes `like`.
Error give_attributes(int fd, const Status& mine, const Attributes& like);

// Starts reading `fd` from its beginning again.
Error rewind(int fd);

// Renames `from` over `to`, replacing it (MoveFileEx on Windows, which replaces too).
Error rename_over(const std::filesystem::path& from, const std::filesystem::path& to);
// Renames `from` to `to` only where `to` does not exist yet; `existed` true when it did, and
// nothing happened. Two programs doing so at once never both succeed.
Error rename_new(const std::filesystem::path& from, const std::filesystem::path& to, bool& existed);
// Swaps two files in one step (renameat2 with RENAME_EXCHANGE). `supported` false: the file
// system or the system cannot, and nothing happened.
Error exchange(const std::filesystem::path& a, const std::filesystem::path& b, bool& supported);
Error remove_file(const std::filesystem::path& file);

// Whether a rename over `file` can go ahead: on Windows a file another program holds open
// without sharing its deletion cannot be replaced, which is better known before anything moves.
Error can_replace(const std::filesystem::path& file);

// Flushes a folder's entries to disk, so a rename in it survives a power cut. Nothing to do on
// Windows, where MOVEFILE_WRITE_THROUGH has the rename written through.
Error sync_folder(const std::filesystem::path& folder);

std::uint32_t process_id();

// For signal handlers: removes a file, making nothing but the one system call.
void remove_file_from_handler(const std::filesystem::path::value_type* file);

}  // namespace vandralis::native
