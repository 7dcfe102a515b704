/*
 * Shared test helpers. TempDir makes a uniquely named folder under the system temp directory and
 * removes it when destroyed. read_bytes and write_fresh move raw bytes in and out of files, and
 * write_bytes also backdates the file by an hour. data_file resolves fixtures below
 * VANDRALIS_TEST_DATA. On POSIX, FileSizeLimit lowers the soft RLIMIT_FSIZE and ignores SIGXFSZ
 * for its lifetime, then restores both, and exited_cleanly reaps a forked child.
 */
#include "support.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <stdexcept>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

namespace vandralis::test {

TempDir::TempDir()
{
    std::random_device rd;
    // create_directory returns false when the name already exists, so up to 100 random names are
    // tried.
    for (int i = 0; i < 100; ++i) {
        auto candidate = fs::temp_directory_path() / ("vandralis-test-" + std::to_string(rd()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Owner permissions are added back first, so a test that removed them cannot stop remove_all.
    // The error_code overloads keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string read_bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_fresh(const fs::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check makes a failed flush count as a failed write.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void write_bytes(const fs::path& file, std::string_view bytes)
{
    write_fresh(file, bytes);
    backdate(file);
}

void backdate(const fs::path& file)
{
    std::error_code ec;
    // The time is one hour before now on the filesystem clock.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1), ec);
    if (ec)
        throw std::runtime_error("cannot set the time of " + file.string());
}

fs::path data_file(std::string_view name) { return fs::path(VANDRALIS_TEST_DATA) / name; }

std::string data_bytes(std::string_view name) { return read_bytes(data_file(name)); }

std::string crlf(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

std::vector<std::string> entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

#ifndef _WIN32
FileSizeLimit::FileSizeLimit(unsigned long long bytes)
{
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    old_current_ = old.rlim_cur;
    old_maximum_ = old.rlim_max;
    // Past the limit a write fails with EFBIG instead of the process getting SIGXFSZ.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise the
    // soft limit back.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    const rlimit old{old_current_, old_maximum_};
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler_);
}

bool exited_cleanly(pid_t child)
{
    int status = 0;
    // Blocks until the child ends. It returns false if waitpid fails, a signal ended the child, or
    // the exit status was not 0.
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

}  // namespace vandralis::test
