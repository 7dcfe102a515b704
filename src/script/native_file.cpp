#include "script/native_file.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vandralis::native {

int last_error() { return errno; }

std::string error_text(int error) { return std::generic_category().message(error); }

ReadingFile::~ReadingFile()
{
    if (fd_ >= 0)
        close_file(fd_);
}

#ifdef _WIN32

namespace {

std::string windows_error_text(DWORD code)
{
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string out = n && text ? std::string(text, n) : "Windows error " + std::to_string(code);
    if (text)
        LocalFree(text);
    while (!out.empty() &&
           (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

using StatBuffer = struct _stat64;
int stat_fd(int fd, StatBuffer& st) { return _fstat64(fd, &st); }
int stat_path(const std::filesystem::path& file, StatBuffer& st)
{
    return _wstat64(file.c_str(), &st);
}
int access_for_writing(const std::filesystem::path& file) { return _waccess(file.c_str(), 2); }

void fill(const StatBuffer& st, Status& status)
{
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
    status.modified = static_cast<std::int64_t>(st.st_mtime) * 1000000000;
    status.mode = static_cast<std::uint32_t>(st.st_mode & 0777);
    status.writeProtected = (st.st_mode & _S_IWRITE) == 0;
}

}  // namespace

int open_read(const std::filesystem::path& file)
{
    return _wopen(file.c_str(), _O_RDONLY | _O_BINARY);
}

int create_new(const std::filesystem::path& file, bool)
{
    return _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

long long read_some(int fd, char* buffer, std::size_t size)
{
    return _read(fd, buffer, static_cast<unsigned>(size > 0x40000000u ? 0x40000000u : size));
}

long long write_some(int fd, const char* bytes, std::size_t size)
{
    return _write(fd, bytes, static_cast<unsigned>(size > 0x40000000u ? 0x40000000u : size));
}

int flush_to_disk(int fd) { return _commit(fd); }
int close_file(int fd) { return _close(fd); }

// Windows files have no owner and permission bits to carry over; a read-only file is refused
// before anything is staged.
bool take_attributes(int, const Status&, std::string&) { return true; }

bool replace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = windows_error_text(GetLastError());
    return false;
}

int remove_file(const wchar_t* file) { return _wunlink(file); }

int rename_file(const wchar_t* from, const wchar_t* to)
{
    return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : -1;
}

bool sync_folder(const std::filesystem::path&, std::string&) { return true; }

std::uint32_t process_id() { return static_cast<std::uint32_t>(GetCurrentProcessId()); }

#else

namespace {

using StatBuffer = struct stat;
int stat_fd(int fd, StatBuffer& st) { return ::fstat(fd, &st); }
int stat_path(const std::filesystem::path& file, StatBuffer& st)
{
    return ::stat(file.c_str(), &st);
}
int access_for_writing(const std::filesystem::path& file)
{
    // For the effective user: the one a write is checked against.
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS);
}

void fill(const StatBuffer& st, Status& status)
{
    status.kind = S_ISREG(st.st_mode)   ? Kind::Regular
                  : S_ISDIR(st.st_mode) ? Kind::Folder
                                        : Kind::Other;
    status.kindName = S_ISFIFO(st.st_mode)   ? "a FIFO (named pipe)"
                      : S_ISCHR(st.st_mode)  ? "a character device"
                      : S_ISBLK(st.st_mode)  ? "a block device"
                      : S_ISSOCK(st.st_mode) ? "a socket"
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

}  // namespace

int open_read(const std::filesystem::path& file)
{
    return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

int create_new(const std::filesystem::path& file, bool private_)
{
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, private_ ? 0600 : 0666);
}

long long read_some(int fd, char* buffer, std::size_t size) { return ::read(fd, buffer, size); }
long long write_some(int fd, const char* bytes, std::size_t size)
{
    return ::write(fd, bytes, size);
}
int flush_to_disk(int fd) { return ::fsync(fd); }
int close_file(int fd) { return ::close(fd); }

bool take_attributes(int fd, const Status& like, std::string& error)
{
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) {
        error = error_text(errno);
        return false;
    }
    const auto owner = static_cast<uid_t>(like.owner);
    const auto group = static_cast<gid_t>(like.group);
    if (mine.st_uid != owner || mine.st_gid != group) {
        // Only root may give a file away; anyone may give it one of their own groups. Where
        // neither is allowed the new file stays this user's, as any program's new file would.
        if (::fchown(fd, owner, group) != 0) {
            if (errno != EPERM) {
                error = error_text(errno);
                return false;
            }
            if (mine.st_gid != group && ::fchown(fd, static_cast<uid_t>(-1), group) != 0 &&
                errno != EPERM) {
                error = error_text(errno);
                return false;
            }
        }
    }
    if (::fchmod(fd, static_cast<mode_t>(like.mode)) != 0) {
        error = error_text(errno);
        return false;
    }
    return true;
}

bool replace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    error = error_text(errno);
    return false;
}

int remove_file(const char* file) { return ::unlink(file); }
int rename_file(const char* from, const char* to) { return ::rename(from, to); }

bool sync_folder(const std::filesystem::path& folder, std::string& error)
{
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = error_text(errno);
        return false;
    }
    // Some file systems cannot flush a folder (EINVAL); their renames are as safe as they get.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok)
        error = error_text(errno);
    ::close(fd);
    return ok;
}

std::uint32_t process_id() { return static_cast<std::uint32_t>(::getpid()); }

#endif

// --- The same on every system, over the primitives above. -----------------------------------

bool status_of(int fd, Status& status)
{
    StatBuffer st{};
    if (stat_fd(fd, st) != 0)
        return false;
    fill(st, status);
    return true;
}

bool status_of(const std::filesystem::path& file, Status& status)
{
    StatBuffer st{};
    if (stat_path(file, st) != 0) {
        if (errno != ENOENT)
            return false;
        status = Status{};
        return true;
    }
    fill(st, status);
    return true;
}

bool may_write(const std::filesystem::path& file, int& error)
{
    if (access_for_writing(file) == 0)
        return true;
    error = errno;
    return false;
}

}  // namespace vandralis::native
