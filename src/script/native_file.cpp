/*
 * Wraps the file-system calls the savegame code needs behind one set of functions, built for
 * Windows and for POSIX systems. They cover status, opening, reading, writing, flushing, renaming,
 * exchanging and removing files, and carrying a file's owner, permissions and extended attributes
 * over to a new file. Failures are reported as an Error that holds either an errno value or, with
 * its windows flag set, a GetLastError code, and text() turns either into a message. For
 * status_of, a missing file is not an error: it returns success with the Status left at its
 * defaults. The functions after the #endif are written once, over the per-system helpers stat_fd,
 * fill, read_once and write_some.
 */
#include "script/native_file.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#ifdef _WIN32
// windows.h first: the C runtime's headers below do not need it, but the order is the rule.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>  // renameat2
#endif

namespace vandralis::native {

// Captures errno at once, so callers must call this before anything else can change it.
Error Error::last() { return of(errno); }

namespace {

// A read or write of at most this much at a time: Windows' C runtime counts in unsigned int.
constexpr std::size_t kMaxChunk = 0x40000000u;

}  // namespace

#ifdef _WIN32

// Marks the code as a Windows system error, so text() asks FormatMessageW rather than the C
// runtime.
Error Error::last_windows() { return {static_cast<int>(GetLastError()), true}; }

std::string Error::text() const
{
    if (!windows)
        return std::generic_category().message(code);
    wchar_t* wide = nullptr;
    // The system allocates the wide buffer itself; it is freed with LocalFree below.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(code), 0,
                                   reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
    std::string out;
    if (n && wide) {
        // The first call measures the UTF-8 size and the second fills the string. A failed measure
        // leaves the text empty, and the number takes its place.
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), nullptr, 0,
                                             nullptr, nullptr);
        out.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
        if (size > 0)
            WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), out.data(), size, nullptr,
                                nullptr);
    }
    if (wide)
        LocalFree(wide);
    if (out.empty())
        out = "Windows error " + std::to_string(code);
    // Trailing line breaks, spaces and periods are cut so the message can be set inside a sentence
    // that adds its own punctuation.
    while (!out.empty() &&
           (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

namespace {

using StatBuffer = struct _stat64;
// The 64-bit stat keeps sizes above 4 GiB exact.
int stat_fd(int fd, StatBuffer& st) { return _fstat64(fd, &st); }

void fill(const StatBuffer& st, Status& status)
{
    // Any type other than regular, folder or character device is named "a pipe".
    switch (st.st_mode & _S_IFMT) {
    case _S_IFREG: status.kind = Kind::Regular; break;
    case _S_IFDIR: status.kind = Kind::Folder; break;
    case _S_IFCHR:
        status.kind = Kind::Other;
        status.kindName = "a device";
        break;
    default:
        status.kind = Kind::Other;
        status.kindName = "a pipe";
        break;
    }
    status.size = static_cast<std::uint64_t>(st.st_size);
    // The C runtime gives whole seconds. They are scaled to nanoseconds to match the POSIX field,
    // so 5 seconds become 5000000000.
    status.modified = static_cast<std::int64_t>(st.st_mtime) * 1000000000;
    status.mode = static_cast<std::uint32_t>(st.st_mode & 0777);
    // Write protection here is the read-only attribute, which the C runtime reports as a missing
    // write bit.
    status.writeProtected = (st.st_mode & _S_IWRITE) == 0;
}

}  // namespace

Error status_of(const std::filesystem::path& file, Status& status, bool follow)
{
    status = Status{};
    // Without following, a reparse point is reported as a link before stat is tried, since stat
    // would look through it.
    if (!follow) {
        const DWORD attributes = GetFileAttributesW(file.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            status.kind = Kind::Link;
            status.kindName = "a link";
            return {};
        }
    }
    StatBuffer st{};
    if (_wstat64(file.c_str(), &st) != 0)
        return errno == ENOENT ? Error{} : Error::last();
    fill(st, status);
    return {};
}

int open_read(const std::filesystem::path& file, Error& error)
{
    // Binary mode keeps CR and LF bytes exactly as stored; text mode would translate line breaks.
    const int fd = _wopen(file.c_str(), _O_RDONLY | _O_BINARY);
    error = fd < 0 ? Error::last() : Error{};
    return fd;
}

// Windows locks need no write access, so the read-only open serves.
int open_for_lock(const std::filesystem::path& file, Error& error) { return open_read(file, error); }

int create_new(const std::filesystem::path& file, Error& error)
{
    // _O_EXCL makes the open fail when the name already exists, so no existing file is ever
    // truncated.
    const int fd =
        _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    error = fd < 0 ? Error::last() : Error{};
    return fd;
}

namespace {

long long read_once(int fd, char* buffer, std::size_t size)
{
    // The count is clamped to the 1 GiB chunk. The caller sees a short read and loops for the
    // rest.
    return _read(fd, buffer, static_cast<unsigned>(std::min(size, kMaxChunk)));
}

long long write_some(int fd, const char* bytes, std::size_t size)
{
    return _write(fd, bytes, static_cast<unsigned>(std::min(size, kMaxChunk)));
}

}  // namespace

Error flush_to_disk(int fd) { return _commit(fd) == 0 ? Error{} : Error::last(); }
Error close_file(int fd) { return _close(fd) == 0 ? Error{} : Error::last(); }

Error may_write(const std::filesystem::path& file)
{
    // Mode 2 asks for write permission only.
    return _waccess(file.c_str(), 2) == 0 ? Error{} : Error::last();
}

// Windows files have no owner and permission bits to carry over; a read-only file is refused
// before anything is staged.
bool can_keep_owner(const Status&, std::string&) { return true; }
Error read_attributes(const std::filesystem::path&, const Status& status, Attributes& out)
{
    out = Attributes{status, {}};
    return {};
}
Error give_attributes(int, const Status&, const Attributes&) { return {}; }

Error rewind(int fd) { return _lseeki64(fd, 0, SEEK_SET) == 0 ? Error{} : Error::last(); }

Error rename_over(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been written to disk.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return Error::last_windows();
}

Error rename_new(const std::filesystem::path& from, const std::filesystem::path& to, bool& existed)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails where the target exists.
    existed = false;
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    // A taken name is not an error: it returns success with `existed` set, so callers must look at
    // `existed` as well as the result.
    const Error error = Error::last_windows();
    existed = error.code == ERROR_ALREADY_EXISTS || error.code == ERROR_FILE_EXISTS;
    return existed ? Error{} : error;
}

Error exchange(const std::filesystem::path&, const std::filesystem::path&, bool& supported)
{
    // With no exchange call on this system, callers get success with `supported` false and must
    // move the files another way.
    supported = false;
    return {};
}

Error remove_file(const std::filesystem::path& file)
{
    return _wunlink(file.c_str()) == 0 ? Error{} : Error::last();
}

// A handle another program holds without FILE_SHARE_DELETE makes this open fail now, before
// anything is staged, rather than at the rename. A file that does not exist yet is no obstacle.
Error can_replace(const std::filesystem::path& file)
{
    // A rename over the file needs to delete it: open it as such a rename would.
    HANDLE h = CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const Error error = Error::last_windows();
        return error.code == ERROR_FILE_NOT_FOUND ? Error{} : error;
    }
    CloseHandle(h);
    return {};
}

// Windows flushes a folder's entries with the write-through move, so there is nothing to flush
// here.
Error sync_folder(const std::filesystem::path&) { return {}; }

std::uint32_t process_id() { return static_cast<std::uint32_t>(GetCurrentProcessId()); }

// Deletes by a plain wide string and ignores the outcome.
void remove_file_from_handler(const wchar_t* file) { DeleteFileW(file); }

#else

std::string Error::text() const { return std::generic_category().message(code); }

namespace {

using StatBuffer = struct stat;
int stat_fd(int fd, StatBuffer& st) { return ::fstat(fd, &st); }

void fill(const StatBuffer& st, Status& status)
{
    // Kind::Link is only seen through lstat, since stat follows links.
    status.kind = S_ISREG(st.st_mode)   ? Kind::Regular
                  : S_ISDIR(st.st_mode) ? Kind::Folder
                  : S_ISLNK(st.st_mode) ? Kind::Link
                                        : Kind::Other;
    status.kindName = S_ISFIFO(st.st_mode)   ? "a FIFO (named pipe)"
                      : S_ISCHR(st.st_mode)  ? "a character device"
                      : S_ISBLK(st.st_mode)  ? "a block device"
                      : S_ISSOCK(st.st_mode) ? "a socket"
                      : S_ISLNK(st.st_mode)  ? "a symbolic link"
                                             : "";
    status.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds and nanoseconds are combined at full resolution.
    status.modified =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // 07777 keeps the set-user-id, set-group-id and sticky bits along with the permissions, so
    // give_attributes can set all of them.
    status.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
    // A file counts as write-protected only when nobody has a write bit.
    status.writeProtected = (st.st_mode & 0222) == 0;
    status.owner = static_cast<std::int64_t>(st.st_uid);
    status.group = static_cast<std::int64_t>(st.st_gid);
    status.device = static_cast<std::uint64_t>(st.st_dev);
    status.inode = static_cast<std::uint64_t>(st.st_ino);
}

// Looks up the name with a fixed 16 KiB buffer. An unknown user, or any lookup failure, gives
// "user 1000" for uid 1000.
std::string user_name(uid_t uid)
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return "user " + std::to_string(uid);
}

std::string group_name(gid_t gid)
{
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->gr_name;
    return "group " + std::to_string(gid);
}

bool in_my_groups(gid_t gid)
{
    // The effective group is checked first, then the supplementary groups. getgroups with 0 only
    // returns their count.
    if (gid == ::getegid())
        return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = ::getgroups(n, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

long long read_once(int fd, char* buffer, std::size_t size) { return ::read(fd, buffer, size); }
long long write_some(int fd, const char* bytes, std::size_t size)
{
    return ::write(fd, bytes, size);
}

}  // namespace

Error status_of(const std::filesystem::path& file, Status& status, bool follow)
{
    status = Status{};
    StatBuffer st{};
    // As on Windows, ENOENT is a success with a default Status.
    if ((follow ? ::stat(file.c_str(), &st) : ::lstat(file.c_str(), &st)) != 0)
        return errno == ENOENT ? Error{} : Error::last();
    fill(st, status);
    return {};
}

int open_read(const std::filesystem::path& file, Error& error)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, so it returns and the later
    // status check can refuse it. O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    error = fd < 0 ? Error::last() : Error{};
    return fd;
}

int open_for_lock(const std::filesystem::path& file, Error& error)
{
    // Read-write is tried first. Where the file or its file system refuses writing, the open falls
    // back to read-only instead of failing.
    int fd = ::open(file.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY))
        fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    error = fd < 0 ? Error::last() : Error{};
    return fd;
}

int create_new(const std::filesystem::path& file, Error& error)
{
    // Mode 0600: the new file is readable and writable only by its owner until other permissions
    // are given to it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    error = fd < 0 ? Error::last() : Error{};
    return fd;
}

Error flush_to_disk(int fd) { return ::fsync(fd) == 0 ? Error{} : Error::last(); }

Error close_file(int fd)
{
    // Linux closes the descriptor even when close() is interrupted: it must not be closed again.
    return ::close(fd) == 0 || errno == EINTR ? Error{} : Error::last();
}

Error may_write(const std::filesystem::path& file)
{
    // For the effective user: the one a write is checked against.
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 ? Error{} : Error::last();
}

// Whether a new file made by this process can take the owner and group of `like`. Root can give
// any. A negative owner in `like` has nothing to keep, so it also gives true. Otherwise the owner
// must be the effective user and the group one of the user's groups. On refusal, `whose` names
// what stands in the way, for example "the group staff".
bool can_keep_owner(const Status& like, std::string& whose)
{
    const uid_t me = ::geteuid();
    if (me == 0 || like.owner < 0)
        return true;
    const auto owner = static_cast<uid_t>(like.owner);
    const auto group = static_cast<gid_t>(like.group);
    if (owner != me) {
        whose = user_name(owner);
        return false;
    }
    if (!in_my_groups(group)) {
        whose = "the group " + group_name(group);
        return false;
    }
    return true;
}

Error read_attributes(const std::filesystem::path& file, const Status& status, Attributes& out)
{
    out = Attributes{status, {}};
    // A first call with no buffer only measures the name list. No attributes, or a file system
    // without them, is a success with none to carry.
    ssize_t size = ::listxattr(file.c_str(), nullptr, 0);
    if (size <= 0)
        return size == 0 || errno == ENOTSUP ? Error{} : Error::last();
    // The names come back as one NUL-separated list. The extra byte keeps the last name terminated
    // even if the list grows between the two calls.
    std::vector<char> names(static_cast<std::size_t>(size) + 1);
    size = ::listxattr(file.c_str(), names.data(), names.size());
    if (size < 0)
        return Error::last();
    for (const char* name = names.data(); name < names.data() + size;
         name += std::char_traits<char>::length(name) + 1) {
        // The system labels a new file itself (security.*): those stay the new file's own.
        if (std::string_view(name).starts_with("security."))
            continue;
        // Each value is measured, then read. It is resized to the length returned, since the value
        // can shrink between the two calls.
        ssize_t length = ::getxattr(file.c_str(), name, nullptr, 0);
        if (length < 0)
            return Error::last();
        std::string value(static_cast<std::size_t>(length), '\0');
        length = ::getxattr(file.c_str(), name, value.data(), value.size());
        if (length < 0)
            return Error::last();
        value.resize(static_cast<std::size_t>(length));
        out.extended.emplace_back(name, std::move(value));
    }
    return {};
}

Error give_attributes(int fd, const Status& mine, const Attributes& like)
{
    const Status& model = like.status;
    // fchown is only called when the owner or group differs.
    if ((mine.owner != model.owner || mine.group != model.group) &&
        ::fchown(fd, static_cast<uid_t>(model.owner), static_cast<gid_t>(model.group)) != 0)
        return Error::last();
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(fd, static_cast<mode_t>(model.mode)) != 0)
        return Error::last();
    // After the permissions: an access ACL sets the group bits from its mask.
    for (const auto& [name, value] : like.extended)
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return Error::last();
    return {};
}

Error rewind(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0 ? Error{} : Error::last(); }

Error rename_over(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // POSIX rename replaces the target in one step, so readers see either the old file or the new
    // one.
    return ::rename(from.c_str(), to.c_str()) == 0 ? Error{} : Error::last();
}

Error rename_new(const std::filesystem::path& from, const std::filesystem::path& to, bool& existed)
{
    existed = false;
    // RENAME_NOREPLACE fails with EEXIST instead of replacing. That case is returned as success
    // with `existed` set.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno == EEXIST) {
        existed = true;
        return {};
    }
    // Only the errors that mean "not supported here" lead to the link fallback. Other errors are
    // returned as they are.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Error::last();
    // A file system that cannot rename without replacing: a second name, then the first
    // removed. link() fails, as the rename should, where the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) {
            existed = true;
            return {};
        }
        return Error::last();
    }
    ::unlink(from.c_str());
    return {};
}

Error exchange(const std::filesystem::path& a, const std::filesystem::path& b, bool& supported)
{
    supported = true;
    // RENAME_EXCHANGE swaps the two names in one step; both must exist.
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        return {};
    // Where the file system or kernel lacks the exchange, callers get success with `supported`
    // false.
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        supported = false;
        return {};
    }
    return Error::last();
}

Error remove_file(const std::filesystem::path& file)
{
    return ::unlink(file.c_str()) == 0 ? Error{} : Error::last();
}

// Replacing by rename depends on the folder, not on the file, so there is nothing to check first.
Error can_replace(const std::filesystem::path&) { return {}; }

Error sync_folder(const std::filesystem::path& folder)
{
    // An empty folder, as the parent of a bare file name, stands for the current directory.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Error::last();
    // Some file systems cannot flush a folder (EINVAL); their renames are as safe as they get.
    Error error;
    // The fsync of the folder is what makes a finished rename's new entry durable.
    if (::fsync(fd) != 0 && errno != EINVAL)
        error = Error::last();
    ::close(fd);
    return error;
}

std::uint32_t process_id() { return static_cast<std::uint32_t>(::getpid()); }

void remove_file_from_handler(const char* file) { ::unlink(file); }

#endif

// --- The same on every system, over the primitives above. -----------------------------------

Error status_of(int fd, Status& status)
{
    // `status` is only reset after a successful stat. After a failure the caller's Status is
    // unchanged.
    StatBuffer st{};
    if (stat_fd(fd, st) != 0)
        return Error::last();
    status = Status{};
    fill(st, status);
    return {};
}

ReadingFile::~ReadingFile()
{
    // A negative descriptor means the open failed, so there is nothing to close.
    if (fd_ >= 0)
        close_file(fd_);
}

long long read_some(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        // An interrupted read is retried. Any other result, 0 at the end included, goes back to
        // the caller.
        const long long n = read_once(fd, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

Error read_all(int fd, std::string& bytes, std::uint64_t sizeHint, std::uint64_t limit)
{
    std::size_t used = 0;
    // One more than the file's size, so the end is seen without growing.
    bytes.resize(static_cast<std::size_t>(std::min(sizeHint, limit)) + 1);
    for (;;) {
        if (used == bytes.size())
            bytes.resize(static_cast<std::size_t>(
                std::min<std::uint64_t>(std::max<std::size_t>(bytes.size() * 2, 4096), limit + 1)));
        const long long n = read_some(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            const Error error = Error::last();
            // On a read error, `bytes` keeps what was read before it.
            bytes.resize(used);
            return error;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
        // Over the limit, `bytes` holds the bytes read so far, and EFBIG is returned.
        if (used > limit) {
            bytes.resize(used);
            return Error::of(EFBIG);
        }
    }
    bytes.resize(used);
    return {};
}

Error write_all(int fd, std::string_view bytes)
{
    // Partial writes are continued from where they stopped, and interrupted ones are retried.
    while (!bytes.empty()) {
        const long long n = write_some(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error::last();
        }
        // A write that makes no progress is reported as EIO instead of looping forever.
        if (n == 0)
            return Error::of(EIO);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace vandralis::native
