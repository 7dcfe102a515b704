// The native layer on Linux and other POSIX systems.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>  // renameat2
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>  // FS_IOC_GETFLAGS and the flags
#include <sys/vfs.h>   // statfs
#endif

#include "safefile/native_file.h"
#include "safefile/native_file_sys.h"

namespace vandralis::native {

std::string Error::text() const { return std::generic_category().message(code); }

namespace {

void fill(const struct stat& st, Status& status)
{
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
    status.modified =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    status.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
    status.writeProtected = (st.st_mode & 0222) == 0;
    status.owner = static_cast<std::int64_t>(st.st_uid);
    status.group = static_cast<std::int64_t>(st.st_gid);
    status.device = static_cast<std::uint64_t>(st.st_dev);
    status.inode = static_cast<std::uint64_t>(st.st_ino);
}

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
    if (gid == ::getegid())
        return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = ::getgroups(n, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// The flags of chattr, or 0 where the file system has none.
unsigned file_flags(const std::filesystem::path& file)
{
#ifdef __linux__
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    int flags = 0;
    const bool got = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return got ? static_cast<unsigned>(flags) : 0;
#else
    (void)file;
    return 0;
#endif
}

}  // namespace

// --- The bare calls. -----------------------------------------------------------------------------

Error sys::status_of(int fd, Status& status)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Error::last();
    status = Status{};
    fill(st, status);
    return {};
}

long long sys::read_once(int fd, char* buffer, std::size_t size)
{
    return ::read(fd, buffer, size);
}

long long sys::write_once(int fd, const char* bytes, std::size_t size)
{
    return ::write(fd, bytes, size);
}

int sys::create_new(const std::filesystem::path& file, Error& error)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    error = fd < 0 ? Error::last() : Error{};
    return fd;
}

Error sys::flush_to_disk(int fd) { return ::fsync(fd) == 0 ? Error{} : Error::last(); }

Error sys::close_file(int fd)
{
    // Linux closes the descriptor even when close() is interrupted: it must not be closed again.
    return ::close(fd) == 0 || errno == EINTR ? Error{} : Error::last();
}

Error sys::rename_over(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? Error{} : Error::last();
}

Error sys::rename_new(const std::filesystem::path& from, const std::filesystem::path& to,
                      bool& existed)
{
    existed = false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno == EEXIST) {
        existed = true;
        return {};
    }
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

Error sys::exchange(const std::filesystem::path& a, const std::filesystem::path& b, bool& supported)
{
    supported = true;
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        return {};
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        supported = false;
        return {};
    }
    return Error::last();
}

Error sys::sync_folder(const std::filesystem::path& folder)
{
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Error::last();
    // Some file systems cannot flush a folder (EINVAL); their renames are as safe as they get.
    Error error;
    if (::fsync(fd) != 0 && errno != EINVAL)
        error = Error::last();
    ::close(fd);
    return error;
}

// --- Files. ------------------------------------------------------------------------------------

Error status_of(const std::filesystem::path& file, Status& status, bool follow)
{
    status = Status{};
    struct stat st {};
    if ((follow ? ::stat(file.c_str(), &st) : ::lstat(file.c_str(), &st)) != 0)
        return errno == ENOENT ? Error{} : Error::last();
    fill(st, status);
    return {};
}

int open_read(const std::filesystem::path& file, Error& error)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    error = fd < 0 ? Error::last() : Error{};
    return fd;
}

int open_read_no_link(const std::filesystem::path& file, Error& error)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    error = fd < 0 ? Error::last() : Error{};
    return fd;
}

int open_watched(const std::filesystem::path& file, Error& error, bool& writerHasIt)
{
    // Read-only: a read lease is granted only while nobody, this program included, has the
    // file open for writing.
    writerHasIt = false;
    return open_read(file, error);
}

int open_for_lock(const std::filesystem::path& file, Error& error)
{
    int fd = ::open(file.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY))
        fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    error = fd < 0 ? Error::last() : Error{};
    return fd;
}

// --- Writers. ----------------------------------------------------------------------------------

Writers sys::hold_off_writers(int fd)
{
#ifdef __linux__
    // A lease being broken tells its holder with SIGIO, whose default ends the program. The
    // lease is watched with F_GETLEASE instead: the signal is not wanted.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        struct sigaction current {};
        if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGIO, SIG_IGN);
    });
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        return Writers::None;
    // EAGAIN: someone has the file open for writing. Anything else (EACCES: not the file's
    // owner; EINVAL: no leases on this file system) says nothing of writers.
    return errno == EAGAIN || errno == EWOULDBLOCK ? Writers::Present : Writers::Unknown;
#else
    (void)fd;
    return Writers::Unknown;
#endif
}

bool writer_arrived(int fd)
{
#ifdef __linux__
    // While the lease is being broken, F_GETLEASE gives what it is being broken to.
    return ::fcntl(fd, F_GETLEASE) != F_RDLCK;
#else
    (void)fd;
    return false;
#endif
}

void let_writers_in(int fd)
{
#ifdef __linux__
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
#else
    (void)fd;
#endif
}

namespace {

// The open flags of descriptor `fd` of process `pid`, from /proc/<pid>/fdinfo; -1 unknown.
long open_flags(const std::string& pid, const char* fd)
{
    const std::string file = "/proc/" + pid + "/fdinfo/" + fd;
    const int info = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (info < 0)
        return -1;
    char buffer[256];
    const ssize_t n = ::read(info, buffer, sizeof buffer - 1);
    ::close(info);
    if (n <= 0)
        return -1;
    buffer[n] = '\0';
    const char* flags = std::strstr(buffer, "flags:");
    return flags ? std::strtol(flags + 6, nullptr, 8) : -1;
}

std::string process_name(const std::string& pid)
{
    const std::string file = "/proc/" + pid + "/comm";
    const int comm = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[64] = {};
    ssize_t n = comm < 0 ? -1 : ::read(comm, buffer, sizeof buffer - 1);
    if (comm >= 0)
        ::close(comm);
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\0'))
        --n;
    const std::string name = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
    return "process " + pid + (name.empty() ? "" : " (" + name + ")");
}

}  // namespace

Writers sys::find_writer(const Status& file, std::string& who)
{
    // A system that does not show this program its own descriptors shows nothing.
    DIR* self = ::opendir("/proc/self/fd");
    if (!self)
        return Writers::Unknown;
    ::closedir(self);
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return Writers::Unknown;
    const std::string me = std::to_string(::getpid());
    Writers found = Writers::None;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.empty() || pid == me ||
            !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // Another user's process does not show its descriptors: it is not looked at.
        const int fds =
            ::open(("/proc/" + pid + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fds < 0)
            continue;
        DIR* list = ::fdopendir(fds);
        if (!list) {
            ::close(fds);
            continue;
        }
        while (const dirent* fd = ::readdir(list)) {
            if (fd->d_name[0] == '.')
                continue;
            struct stat st {};
            if (::fstatat(fds, fd->d_name, &st, 0) != 0 ||
                static_cast<std::uint64_t>(st.st_dev) != file.device ||
                static_cast<std::uint64_t>(st.st_ino) != file.inode)
                continue;
            const long flags = open_flags(pid, fd->d_name);
            if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) {
                who = process_name(pid);
                found = Writers::Present;
                break;
            }
        }
        ::closedir(list);
        if (found == Writers::Present)
            break;
    }
    ::closedir(proc);
    return found;
}

// --- Rights. -----------------------------------------------------------------------------------

Error may_write(const std::filesystem::path& file)
{
    // For the effective user: the one a write is checked against.
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 ? Error{} : Error::last();
}

std::string protection_of(const std::filesystem::path& file)
{
#ifdef __linux__
    const unsigned flags = file_flags(file);
    if (flags & FS_IMMUTABLE_FL)
        return "immutable (chattr +i)";
    if (flags & FS_APPEND_FL)
        return "append-only (chattr +a)";
#else
    (void)file;
#endif
    return {};
}

Error may_replace_in(const std::filesystem::path& folder, const Status& status, std::string& why)
{
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        const Error error = Error::last();
        why = "this user may not change its folder: " + error.text();
        return error;
    }
    if (const std::string protection = protection_of(dir); !protection.empty()) {
        why = "its folder is " + protection + ", so no file in it can be replaced";
        return Error::of(EPERM);
    }
    // In a folder with the sticky bit (like /tmp) only the owner of a file or of the folder
    // may rename over it.
    struct stat st {};
    const uid_t me = ::geteuid();
    if (::stat(dir.c_str(), &st) == 0 && (st.st_mode & S_ISVTX) && me != 0 && st.st_uid != me &&
        status.owner >= 0 && static_cast<uid_t>(status.owner) != me) {
        why = "its folder lets only the owner of a file replace it, and it belongs to " +
              user_name(static_cast<uid_t>(status.owner));
        return Error::of(EPERM);
    }
    return {};
}

bool case_insensitive(const std::filesystem::path& folder)
{
#ifdef __linux__
    struct statfs fs {};
    if (::statfs(folder.empty() ? "." : folder.c_str(), &fs) == 0) {
        switch (static_cast<unsigned long>(fs.f_type)) {
        case 0x4d44ul:      // FAT
        case 0x2011bab0ul:  // exFAT
        case 0x5346544eul:  // NTFS
        case 0x7366746eul:  // NTFS (ntfs3)
        case 0xff534d42ul:  // SMB (cifs)
        case 0xfe534d42ul:  // SMB2
            return true;
        default: break;
        }
    }
#ifdef FS_CASEFOLD_FL
    return (file_flags(folder) & FS_CASEFOLD_FL) != 0;
#endif
#endif
    (void)folder;
    return false;
}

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
    ssize_t size = ::listxattr(file.c_str(), nullptr, 0);
    if (size <= 0)
        return size == 0 || errno == ENOTSUP ? Error{} : Error::last();
    std::vector<char> names(static_cast<std::size_t>(size) + 1);
    size = ::listxattr(file.c_str(), names.data(), names.size());
    if (size < 0)
        return Error::last();
    for (const char* name = names.data(); name < names.data() + size;
         name += std::char_traits<char>::length(name) + 1) {
        // The system labels a new file itself (security.*): those stay the new file's own.
        if (std::string_view(name).starts_with("security."))
            continue;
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

Error remove_file(const std::filesystem::path& file)
{
    return ::unlink(file.c_str()) == 0 ? Error{} : Error::last();
}

Error can_replace(const std::filesystem::path&) { return {}; }

std::uint32_t process_id() { return static_cast<std::uint32_t>(::getpid()); }

void remove_file_from_handler(const char* file, std::uint64_t device, std::uint64_t inode)
{
    if (inode != 0) {
        // lstat and unlink are async-signal-safe. A name that holds another file now (what a
        // swap moved out) is left for the next run to look at.
        struct stat st {};
        if (::lstat(file, &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != device ||
            static_cast<std::uint64_t>(st.st_ino) != inode)
            return;
    }
    ::unlink(file);
}

}  // namespace vandralis::native
