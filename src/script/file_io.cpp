#include "script/file_io.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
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

namespace vandralis {
namespace fs = std::filesystem;
using Code = ScriptResult::Code;

namespace {

std::string errno_text(int err)
{
    return std::generic_category().message(err);
}

ScriptResult read_failure(const fs::path& file, int err)
{
    return ScriptResult::failure(err == ENOENT ? Code::NotFound : Code::ReadFailed, file,
                                 err == ENOENT ? "the file does not exist."
                                               : "cannot be read: " + errno_text(err) + ".");
}

ScriptResult write_failure(const fs::path& file, const std::string& what)
{
    return ScriptResult::failure(Code::WriteFailed, file,
                                 what + "; the file was left as it was.");
}

#ifdef _WIN32

std::string windows_error_text(DWORD code)
{
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string out = n && text ? std::string(text, n) : "Windows error " + std::to_string(code);
    if (text)
        LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

int open_read(const fs::path& file) { return _wopen(file.c_str(), _O_RDONLY | _O_BINARY); }
int open_new(const fs::path& file)
{
    return _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long long read_some(int fd, char* buf, std::size_t n) { return _read(fd, buf, static_cast<unsigned>(n)); }
long long write_some(int fd, const char* buf, std::size_t n)
{
    return _write(fd, buf, static_cast<unsigned>(n > 0x40000000u ? 0x40000000u : n));
}
int flush_to_disk(int fd) { return _commit(fd); }
int close_file(int fd) { return _close(fd); }
// Whether the open file is a folder, and its size as far as the system knows it.
bool inspect(int fd, bool& folder, long long& size, std::int64_t& modified)
{
    struct _stat64 st {};
    if (_fstat64(fd, &st) != 0)
        return false;
    folder = (st.st_mode & _S_IFDIR) != 0;
    size = st.st_size;
    modified = static_cast<std::int64_t>(st.st_mtime) * 1000000000;
    return true;
}
void remove_file(const fs::path& file) { _wunlink(file.c_str()); }

// Replacing an existing file by rename needs MoveFileEx on Windows; the plain C rename refuses.
bool replace_file(const fs::path& from, const fs::path& to, std::string& error)
{
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = windows_error_text(GetLastError());
    return false;
}

bool keep_permissions(int, const fs::path&, std::string&) { return true; }

#else

int open_read(const fs::path& file) { return ::open(file.c_str(), O_RDONLY | O_CLOEXEC); }
int open_new(const fs::path& file)
{
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long long read_some(int fd, char* buf, std::size_t n) { return ::read(fd, buf, n); }
long long write_some(int fd, const char* buf, std::size_t n) { return ::write(fd, buf, n); }
int flush_to_disk(int fd) { return ::fsync(fd); }
int close_file(int fd) { return ::close(fd); }
// Whether the open file is a folder, and its size as far as the system knows it.
bool inspect(int fd, bool& folder, long long& size, std::int64_t& modified)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    folder = S_ISDIR(st.st_mode);
    size = st.st_size;
    modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}
void remove_file(const fs::path& file) { ::unlink(file.c_str()); }

bool replace_file(const fs::path& from, const fs::path& to, std::string& error)
{
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    error = errno_text(errno);
    return false;
}

// The replaced file keeps its permissions; a new file gets the usual ones (0666 less umask),
// which the open above already gave it.
bool keep_permissions(int fd, const fs::path& target, std::string& error)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return true;
    if (::fchmod(fd, st.st_mode & 07777) == 0)
        return true;
    error = errno_text(errno);
    return false;
}

#endif

bool write_all(int fd, std::string_view bytes, int& err)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const auto n = write_some(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            err = EIO;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

FileRecord record_of(std::string_view bytes, std::int64_t modified)
{
    return {bytes.size(), modified, std::hash<std::string_view>{}(bytes)};
}

}  // namespace

ScriptResult read_file(const fs::path& file, std::string& bytes, FileRecord* record)
{
    const int fd = open_read(file);
    if (fd < 0)
        return read_failure(file, errno);
    bool folder = false;
    long long size = 0;
    std::int64_t modified = 0;
    if (!inspect(fd, folder, size, modified)) {
        const int err = errno;
        close_file(fd);
        return read_failure(file, err);
    }
    if (folder) {
        close_file(fd);
        return ScriptResult::failure(Code::ReadFailed, file, "is a folder, not a file.");
    }
    // Read straight into a buffer of the file's size; keep reading past it in case the file
    // grows meanwhile (the game may be writing it).
    std::string data;
    std::size_t used = 0;
    data.resize(static_cast<std::size_t>(size > 0 ? size : 0) + 1);
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        const auto n = read_some(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            close_file(fd);
            return read_failure(file, err);
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    data.resize(used);
    // Closing a file opened only for reading loses nothing, whatever it says.
    close_file(fd);
    if (record)
        *record = record_of(data, modified);
    bytes = std::move(data);
    return ScriptResult::success();
}

ScriptResult record_file(const fs::path& file, FileRecord& record)
{
    std::string bytes;
    return read_file(file, bytes, &record);
}

fs::path temporary_name(const fs::path& file)
{
    static std::atomic<unsigned> counter{0};
    const auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
#ifdef _WIN32
    const auto pid = static_cast<unsigned long>(GetCurrentProcessId());
#else
    const auto pid = static_cast<unsigned long>(getpid());
#endif
    std::string suffix = ".";
    suffix += std::to_string(pid);
    suffix += '-';
    suffix += std::to_string(stamp % 1000000007ULL);
    suffix += '-';
    suffix += std::to_string(counter++);
    suffix += ".tmp";
    auto name = file.filename();
    name += suffix;
    return file.parent_path() / name;
}

StagedFile::~StagedFile()
{
    if (!temp_.empty())
        remove_file(temp_);
}

ScriptResult StagedFile::stage(const fs::path& file, std::string_view bytes)
{
    file_ = file;
    // Replace what a link points to, not the link: the link stays and the file it names gets
    // the new content.
    std::error_code ec;
    target_ = fs::is_symlink(file, ec) ? fs::canonical(file, ec) : file;
    if (ec || target_.empty())
        target_ = file;

    int fd = -1;
    fs::path temp;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = temporary_name(target_);
        fd = open_new(temp);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return write_failure(file, "cannot create a temporary file beside it: " + errno_text(errno));
    temp_ = temp;

    auto fail = [&](const std::string& what) {
        if (fd >= 0)
            close_file(fd);
        remove_file(temp_);
        temp_.clear();
        return write_failure(file, what);
    };

    int err = 0;
    if (!write_all(fd, bytes, err))
        return fail("cannot write the new content: " + errno_text(err));
    std::string error;
    if (!keep_permissions(fd, target_, error))
        return fail("cannot give the new content the file's permissions: " + error);
    if (flush_to_disk(fd) != 0)
        return fail("cannot flush the new content to disk: " + errno_text(errno));
    bool folder = false;
    long long size = 0;
    std::int64_t modified = 0;
    if (!inspect(fd, folder, size, modified))
        return fail("cannot read back the new content's time: " + errno_text(errno));
    const int closed = close_file(fd);
    fd = -1;
    if (closed != 0)
        return fail("cannot close the new content: " + errno_text(errno));
    // A rename keeps the modification time, so this is the record of the file once in place.
    record_ = record_of(bytes, modified);
    return ScriptResult::success();
}

ScriptResult StagedFile::commit(FileRecord* record)
{
    if (temp_.empty())
        return write_failure(file_, "has no new content ready");
    std::string error;
    if (!replace_file(temp_, target_, error)) {
        remove_file(temp_);
        temp_.clear();
        return write_failure(file_, "cannot replace it with the new content: " + error);
    }
    temp_.clear();
    if (record)
        *record = record_;
    return ScriptResult::success();
}

ScriptResult write_file_atomic(const fs::path& file, std::string_view bytes, FileRecord* record)
{
    StagedFile staged;
    if (auto r = staged.stage(file, bytes); !r)
        return r;
    return staged.commit(record);
}

ScriptResult copy_file_atomic(const fs::path& from, const fs::path& to)
{
    std::string bytes;
    if (auto r = read_file(from, bytes); !r)
        return r;
    return write_file_atomic(to, bytes);
}

ScriptResult replace_by_rename(const fs::path& from, const fs::path& to)
{
    std::string error;
    if (replace_file(from, to, error))
        return ScriptResult::success();
    return ScriptResult::failure(Code::WriteFailed, to, "cannot be replaced: " + error + ".");
}

fs::path backup_path(const fs::path& script)
{
    auto bak = script;
    bak.replace_extension(".bak");
    return bak;
}

}  // namespace vandralis
