// What the POSIX and Windows halves of the native layer share: reading and writing whole
// buffers over their single calls, and the tests' fault hook around every call that changes a
// file.
#include "safefile/native_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

#include "safefile/native_file_sys.h"

namespace vandralis::native {

Error Error::last() { return of(errno); }

// --- The tests' fault hook. -------------------------------------------------------------------
//
// The hook sees each call with the file it changes. A write, flush or close has only a
// descriptor, so while a hook is set the descriptors that create_new hands out are remembered
// with their file's name.

namespace {

struct HookState {
    std::mutex mutex;
    FaultHook hook;
    std::vector<std::pair<int, std::filesystem::path>> created;
};

HookState& hook_state()
{
    static HookState state;
    return state;
}

// The hook to call, or none; copied, so that the hook runs without the mutex held.
FaultHook current_hook()
{
    HookState& s = hook_state();
    const std::lock_guard lock(s.mutex);
    return s.hook;
}

int fault(Call call, const std::filesystem::path& file, bool after)
{
    const FaultHook hook = current_hook();
    return hook ? hook(call, file, after) : 0;
}

std::filesystem::path created_file(int fd)
{
    HookState& s = hook_state();
    const std::lock_guard lock(s.mutex);
    for (const auto& [open, file] : s.created)
        if (open == fd)
            return file;
    return {};
}

int fault(Call call, int fd, bool after)
{
    if (!current_hook())
        return 0;
    const std::filesystem::path file = created_file(fd);
    return file.empty() ? 0 : fault(call, file, after);
}

// Runs `call` between the hook's before and after, unless the hook makes it fail.
template <typename Subject, typename Make>
Error hooked(Call call, const Subject& subject, Make make)
{
    if (const int injected = fault(call, subject, false))
        return Error::of(injected);
    const Error error = make();
    fault(call, subject, true);
    return error;
}

}  // namespace

const char* call_name(Call call)
{
    switch (call) {
    case Call::Create: return "create";
    case Call::Write: return "write";
    case Call::Flush: return "flush";
    case Call::Close: return "close";
    case Call::Rename: return "rename";
    case Call::Exchange: return "exchange";
    case Call::FlushFolder: return "flush the folder";
    }
    return "";
}

void set_fault_hook_for_tests(FaultHook hook)
{
    HookState& s = hook_state();
    const std::lock_guard lock(s.mutex);
    s.hook = std::move(hook);
    s.created.clear();
}

namespace {
std::atomic<int> g_writerView{static_cast<int>(WriterView::Full)};
}  // namespace

void set_writer_view_for_tests(WriterView view) { g_writerView = static_cast<int>(view); }

Writers hold_off_writers(int fd)
{
    if (g_writerView != static_cast<int>(WriterView::Full))
        return Writers::Unknown;
    return sys::hold_off_writers(fd);
}

Writers find_writer(const Status& file, std::string& who)
{
    if (g_writerView == static_cast<int>(WriterView::Blind))
        return Writers::Unknown;
    return sys::find_writer(file, who);
}

// --- Calls that change files, each around the hook. --------------------------------------------

int create_new(const std::filesystem::path& file, Error& error)
{
    if (const int injected = fault(Call::Create, file, false)) {
        error = Error::of(injected);
        return -1;
    }
    const int fd = sys::create_new(file, error);
    if (fd >= 0 && current_hook()) {
        HookState& s = hook_state();
        const std::lock_guard lock(s.mutex);
        s.created.emplace_back(fd, file);
    }
    fault(Call::Create, file, true);
    return fd;
}

Error write_all(int fd, std::string_view bytes)
{
    return hooked(Call::Write, fd, [&] {
        while (!bytes.empty()) {
            const long long n = sys::write_once(fd, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Error::last();
            }
            if (n == 0)
                return Error::of(EIO);
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return Error{};
    });
}

Error flush_to_disk(int fd)
{
    return hooked(Call::Flush, fd, [&] { return sys::flush_to_disk(fd); });
}

Error close_file(int fd)
{
    // The descriptor is closed whatever the hook says: a failed close still closes it.
    const std::filesystem::path file = current_hook() ? created_file(fd) : std::filesystem::path();
    const int injected = file.empty() ? 0 : fault(Call::Close, file, false);
    Error error = sys::close_file(fd);
    if (!file.empty()) {
        HookState& s = hook_state();
        {
            const std::lock_guard lock(s.mutex);
            std::erase_if(s.created, [fd](const auto& entry) { return entry.first == fd; });
        }
        fault(Call::Close, file, true);
    }
    return injected ? Error::of(injected) : error;
}

Error rename_over(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return hooked(Call::Rename, to, [&] { return sys::rename_over(from, to); });
}

Error rename_new(const std::filesystem::path& from, const std::filesystem::path& to, bool& existed)
{
    existed = false;
    return hooked(Call::Rename, to, [&] { return sys::rename_new(from, to, existed); });
}

Error exchange(const std::filesystem::path& a, const std::filesystem::path& b, bool& supported)
{
    supported = true;
    // EINVAL is how a file system says it cannot swap: a hook answering it stands for one.
    const Error error = hooked(Call::Exchange, b, [&] { return sys::exchange(a, b, supported); });
    if (error.code == EINVAL && !error.windows) {
        supported = false;
        return {};
    }
    return error;
}

Error sync_folder(const std::filesystem::path& folder)
{
    return hooked(Call::FlushFolder, folder, [&] { return sys::sync_folder(folder); });
}

// --- Reading, the same on every system. ------------------------------------------------------

Error status_of(int fd, Status& status) { return sys::status_of(fd, status); }

void close_unwritten(int fd) { static_cast<void>(sys::close_file(fd)); }

ReadingFile::~ReadingFile()
{
    if (fd_ >= 0)
        close_unwritten(fd_);
}

long long read_some(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const long long n = sys::read_once(fd, buffer, size);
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
            bytes.resize(used);
            return error;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
        if (used > limit) {
            bytes.resize(used);
            return Error::of(EFBIG);
        }
    }
    bytes.resize(used);
    return {};
}

}  // namespace vandralis::native
