#pragma once

// The few calls of the operating system that reading, staging and replacing a savegame need,
// with the same meaning on Windows and elsewhere. File descriptors on both (the C runtime's on
// Windows); files are always opened in binary mode. Every call that can fail says why in an
// Error: the system's own code and words. The POSIX half is native_file_posix.cpp, the Windows
// half native_file_windows.cpp; what both share, and the tests' fault hook, native_file.cpp.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vandralis::native {

// A failure of the system, or none. `code` is an errno value, or on Windows a Windows error
// code where `windows` is set.
struct [[nodiscard]] Error {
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
// The same, but a symbolic link is not followed: it fails (ELOOP) instead.
int open_read_no_link(const std::filesystem::path& file, Error& error);
// Opens a savegame to read it and to keep watch over who writes it. On Windows, while it is
// open no other program can open the file for writing (other programs may still read it, and
// rename or delete it), and where another program has it open for writing already the open
// fails with `writerHasIt` set. Elsewhere a plain open for reading: see hold_off_writers.
int open_watched(const std::filesystem::path& file, Error& error, bool& writerHasIt);
// Opens for taking an advisory lock where the lock needs a descriptor open for writing (a
// network file system): for writing where this user may write, else for reading. Nothing is
// ever written through it.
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
// Closes a descriptor nothing was written through (one only read, or held for a lock): what
// close says then cannot change what any file holds, so it is not asked.
void close_unwritten(int fd);

// A file open for reading, closed when this goes. Closing a file opened only for reading
// loses nothing, whatever the close says.
class ReadingFile {
public:
    explicit ReadingFile(const std::filesystem::path& file) : fd_(open_read(file, error_)) {}
    ReadingFile(int fd, Error error) : error_(error), fd_(fd) {}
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

// --- Whether another program is writing a file. ---------------------------------------------

enum class Writers {
    None,     // nobody else has the file open for writing
    Present,  // another program has it open for writing
    Unknown,  // the system cannot say
};

// Asks the system to tell this program should another one open `fd`'s file for writing from
// now on: a read lease (Linux), which is granted only while nobody has the file open for
// writing. None: no writer, and writer_arrived() tells of one that comes; Present: a writer
// has it open; Unknown: no lease here (not the file's owner, a network file system, no leases
// on this system). On Windows the open of open_watched has done it: None.
Writers hold_off_writers(int fd);
// Whether a program opened the file for writing (or truncated it) since hold_off_writers:
// the lease is being broken. Such a program waits in its open until the lease is let go.
bool writer_arrived(int fd);
// Lets go of the lease, so that a writer waiting for it goes on.
void let_writers_in(int fd);
// Looks for another process of this user that has the file `file` (its identity) open for
// writing, through /proc. Present names it in `who` ("process 4242 (Vandralis.exe)"). Unknown
// where the system shows no such thing (no /proc, Windows).
Writers find_writer(const Status& file, std::string& who);

// Whether this user may write `file`.
Error may_write(const std::filesystem::path& file);

// What forbids renaming over or removing `file` (a file or a folder), whatever its
// permissions: Linux's append-only and immutable flags. Empty where nothing does, or where the
// file system has no such flags.
std::string protection_of(const std::filesystem::path& file);

// Whether this user can replace `file` (whose status is `status`) by a rename in `folder`:
// write and search rights on the folder, and in a folder with the sticky bit, owning the file
// or the folder. Error EACCES or EPERM with the reason in `why`.
Error may_replace_in(const std::filesystem::path& folder, const Status& status, std::string& why);

// Whether the file system of `folder` names files without regard to case (FAT, exFAT, NTFS,
// SMB shares, a case-folding folder; always on Windows).
bool case_insensitive(const std::filesystem::path& folder);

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

// For signal handlers: removes `file` unless another file has taken its name since it was
// created: `device` and `inode` are the identity it was created with (0: not known yet, remove
// it). Makes nothing but system calls that a signal handler may make.
void remove_file_from_handler(const std::filesystem::path::value_type* file, std::uint64_t device,
                              std::uint64_t inode);

// --- Tests only: a device that fails, or something that happens, at a chosen call. ---------

// What the system is taken to show of writers: all it can (the default), no leases (as for a
// file of another owner or on a network file system), or nothing at all (no leases and no
// view of other processes, as on some systems), so that each way of knowing can be tested.
enum class WriterView { Full, NoLease, Blind };
void set_writer_view_for_tests(WriterView view);

// The calls of the system that change files, as a save makes them.
enum class Call {
    Create,       // create_new: `file` the new file
    Write,        // write_all, of a file made by create_new: `file` that file
    Flush,        // flush_to_disk, likewise
    Close,        // close_file, likewise
    Rename,       // rename_over and rename_new: `file` the name renamed to
    Exchange,     // exchange: `file` its second file (the one being replaced)
    FlushFolder,  // sync_folder: `file` the folder
};
const char* call_name(Call call);

// Called before and after each such call. A non-zero errno value returned before the call
// makes it fail with that error without making it, as a failing device would (EINVAL for an
// exchange: a file system that cannot swap two files); what is returned after is ignored.
using FaultHook = std::function<int(Call call, const std::filesystem::path& file, bool after)>;
void set_fault_hook_for_tests(FaultHook hook);

}  // namespace vandralis::native
