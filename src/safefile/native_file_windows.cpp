// The native layer on Windows: the C runtime's descriptors over the system's handles.
// windows.h first: the C runtime's headers below do not need it, but the order is the rule.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "safefile/native_file.h"
#include "safefile/native_file_sys.h"

namespace vandralis::native {

namespace {

// A read or write of at most this much at a time: Windows' C runtime counts in unsigned int.
constexpr std::size_t kMaxChunk = 0x40000000u;

void fill(const struct _stat64& st, Status& status)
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

// A descriptor of the C runtime over `handle`, for reading; the descriptor owns the handle.
int descriptor_of(HANDLE handle, Error& error)
{
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        error = Error::last();
        CloseHandle(handle);
    }
    return fd;
}

}  // namespace

Error Error::last_windows() { return {static_cast<int>(GetLastError()), true}; }

std::string Error::text() const
{
    if (!windows)
        return std::generic_category().message(code);
    wchar_t* wide = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
    std::string out;
    if (n && wide) {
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
    while (!out.empty() &&
           (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

// --- The bare calls. -----------------------------------------------------------------------------

Error sys::status_of(int fd, Status& status)
{
    struct _stat64 st {};
    if (_fstat64(fd, &st) != 0)
        return Error::last();
    status = Status{};
    fill(st, status);
    return {};
}

long long sys::read_once(int fd, char* buffer, std::size_t size)
{
    return _read(fd, buffer, static_cast<unsigned>(std::min(size, kMaxChunk)));
}

long long sys::write_once(int fd, const char* bytes, std::size_t size)
{
    return _write(fd, bytes, static_cast<unsigned>(std::min(size, kMaxChunk)));
}

int sys::create_new(const std::filesystem::path& file, Error& error)
{
    const int fd =
        _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    error = fd < 0 ? Error::last() : Error{};
    return fd;
}

Error sys::flush_to_disk(int fd) { return _commit(fd) == 0 ? Error{} : Error::last(); }
Error sys::close_file(int fd) { return _close(fd) == 0 ? Error{} : Error::last(); }

Error sys::rename_over(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return Error::last_windows();
}

Error sys::rename_new(const std::filesystem::path& from, const std::filesystem::path& to,
                      bool& existed)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails where the target exists.
    existed = false;
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    const Error error = Error::last_windows();
    existed = error.code == ERROR_ALREADY_EXISTS || error.code == ERROR_FILE_EXISTS;
    return existed ? Error{} : error;
}

Error sys::exchange(const std::filesystem::path&, const std::filesystem::path&, bool& supported)
{
    supported = false;
    return {};
}

Error sys::sync_folder(const std::filesystem::path&) { return {}; }

// --- Files. ------------------------------------------------------------------------------------

Error status_of(const std::filesystem::path& file, Status& status, bool follow)
{
    status = Status{};
    if (!follow) {
        const DWORD attributes = GetFileAttributesW(file.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            status.kind = Kind::Link;
            status.kindName = "a link";
            return {};
        }
    }
    struct _stat64 st {};
    if (_wstat64(file.c_str(), &st) != 0)
        return errno == ENOENT ? Error{} : Error::last();
    fill(st, status);
    return {};
}

int open_read(const std::filesystem::path& file, Error& error)
{
    const int fd = _wopen(file.c_str(), _O_RDONLY | _O_BINARY);
    error = fd < 0 ? Error::last() : Error{};
    return fd;
}

int open_read_no_link(const std::filesystem::path& file, Error& error)
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which is then refused as no file.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = Error::last_windows();
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(h, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(h);
        error = Error::of(ELOOP);
        return -1;
    }
    error = {};
    return descriptor_of(h, error);
}

int open_watched(const std::filesystem::path& file, Error& error, bool& writerHasIt)
{
    // Shared for reading and for deleting (a rename over it replaces it), not for writing: while
    // this is open the game cannot begin a save into the file, and where it has the file open
    // for writing already, the open fails.
    writerHasIt = false;
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = Error::last_windows();
        writerHasIt = error.code == ERROR_SHARING_VIOLATION;
        if (error.code == ERROR_FILE_NOT_FOUND || error.code == ERROR_PATH_NOT_FOUND)
            error = Error::of(ENOENT);
        return -1;
    }
    error = {};
    return descriptor_of(h, error);
}

int open_for_lock(const std::filesystem::path& file, Error& error)
{
    return open_read(file, error);
}

// --- Writers: the share mode of open_watched keeps them out. -----------------------------------

Writers sys::hold_off_writers(int) { return Writers::None; }
bool writer_arrived(int) { return false; }
void let_writers_in(int) {}
Writers sys::find_writer(const Status&, std::string&) { return Writers::Unknown; }

// --- Rights. -----------------------------------------------------------------------------------

Error may_write(const std::filesystem::path& file)
{
    return _waccess(file.c_str(), 2) == 0 ? Error{} : Error::last();
}

std::string protection_of(const std::filesystem::path&) { return {}; }

Error may_replace_in(const std::filesystem::path&, const Status&, std::string&) { return {}; }

bool case_insensitive(const std::filesystem::path&) { return true; }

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

Error remove_file(const std::filesystem::path& file)
{
    return _wunlink(file.c_str()) == 0 ? Error{} : Error::last();
}

Error can_replace(const std::filesystem::path& file)
{
    // A rename over the file needs to delete it: open it as such a rename would.
    HANDLE h =
        CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const Error error = Error::last_windows();
        return error.code == ERROR_FILE_NOT_FOUND ? Error{} : error;
    }
    CloseHandle(h);
    return {};
}

std::uint32_t process_id() { return static_cast<std::uint32_t>(GetCurrentProcessId()); }

// Windows has no swap of two files: a temporary name never holds anything but what was written
// to it, so it is removed as it is.
void remove_file_from_handler(const wchar_t* file, std::uint64_t, std::uint64_t)
{
    DeleteFileW(file);
}

}  // namespace vandralis::native
