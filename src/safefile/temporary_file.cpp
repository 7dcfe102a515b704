#include "safefile/temporary_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <random>
#include <string_view>

#include "safefile/hashing.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vandralis {
namespace fs = std::filesystem;
using Code = ScriptResult::Code;

namespace {

// --- Files for a signal handler to remove. --------------------------------------------------
//
// A fixed table, so the handler touches no memory that may be in the middle of a change. Each
// slot moves through these states, and only the thread that claimed it moves it:
//
//   kFree ----claim----> kFilling ----arm----> kArmed ----release----> kFree
//                            |                                  ^
//                            +------------- release ------------+
//
// kFilling: the path is being copied in; the handler leaves the slot alone.
// kArmed:   the handler removes the file at `path`, as long as it is the file written there.
// A slot is armed before its file is created (a signal right after the creation must find it)
// and released once the file is renamed into place or removed. Once the file is written, its
// identity (device and inode) goes into the slot: a signal after a swap, which put the old
// savegame (or a game's save of the last instant) under the temporary name, finds another file
// there and leaves it, for the next run to compare before anything removes it. A signal between
// a rename and the release finds the name gone.

using Char = fs::path::value_type;
constexpr std::size_t kMaxPath = 4096;
enum SlotState : int { kFree, kFilling, kArmed };

struct Slot {
    std::atomic<int> state{kFree};
    std::atomic<std::uint64_t> device{0};
    std::atomic<std::uint64_t> inode{0};  // 0: not written yet, remove whatever is there
    Char path[kMaxPath];
};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

Slot g_slots[16];

int claim_slot(const fs::path& file)
{
    const auto& text = file.native();
    if (text.size() >= kMaxPath)
        return -1;  // a path too long to keep is not removed on a signal
    for (int i = 0; i < static_cast<int>(std::size(g_slots)); ++i) {
        int expected = kFree;
        if (g_slots[i].state.compare_exchange_strong(expected, kFilling)) {
            g_slots[i].device.store(0);
            g_slots[i].inode.store(0);
            std::copy(text.begin(), text.end(), g_slots[i].path);
            g_slots[i].path[text.size()] = Char{};
            g_slots[i].state.store(kArmed, std::memory_order_release);
            return i;
        }
    }
    return -1;  // more saves at once than slots: this one is not cleaned up on a signal
}

void release_slot(int slot)
{
    if (slot >= 0)
        g_slots[slot].state.store(kFree, std::memory_order_release);
}

void set_slot_identity(int slot, const native::Status& status)
{
    if (slot < 0)
        return;
    g_slots[slot].device.store(status.device);
    g_slots[slot].inode.store(status.inode);
}

void remove_armed_files()
{
    for (Slot& slot : g_slots)
        if (slot.state.load(std::memory_order_acquire) == kArmed)
            native::remove_file_from_handler(slot.path, slot.device.load(), slot.inode.load());
}

#ifdef _WIN32
BOOL WINAPI on_console_event(DWORD)
{
    remove_armed_files();
    return FALSE;  // and let Windows end the program as it would have
}
#else
extern "C" void on_ending_signal(int signal)
{
    remove_armed_files();
    // The handler was reset to the default on entry: end the program as the signal would have.
    std::raise(signal);
}
#endif

ScriptResult write_failure(const fs::path& file, const std::string& what,
                           const native::Error& error)
{
    return ScriptResult::failure(Code::WriteFailed, file, what + ": " + error.text() + ".");
}

}  // namespace

void remove_temporary_files_on_signals()
{
#ifdef _WIN32
    SetConsoleCtrlHandler(on_console_event, TRUE);
#else
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction current {};
        // A signal the caller's parent chose to ignore (nohup) stays ignored.
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = on_ending_signal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    // Past the file-size limit a write then fails with EFBIG, which the save reports, instead
    // of the program ending with its temporary file half written.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// --- TemporaryFile --------------------------------------------------------------------------

TemporaryFile::~TemporaryFile()
{
    std::vector<fs::path> ignored;  // a destructor has no one left to tell
    remove(ignored);
}

void TemporaryFile::forget()
{
    release_slot(slot_);
    slot_ = -1;
    path_.clear();
}

ScriptResult TemporaryFile::write(const fs::path& target,
                                  std::initializer_list<std::string_view> pieces,
                                  const native::Attributes* like, const fs::path& named)
{
    // A fresh name, watched before the file exists.
    native::Error error;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        path_ = temporary_name(target);
        slot_ = claim_slot(path_);
        fd = native::create_new(path_, error);
        if (fd < 0) {
            release_slot(slot_);
            slot_ = -1;
            path_.clear();
            if (error.code != EEXIST || error.windows)
                break;
        }
    }
    if (fd < 0)
        return write_failure(named, "cannot create a temporary file beside it", error);

    auto fail = [&](const std::string& what, const native::Error& why) {
        // Already failed: the file is removed next, and whatever it holds no longer matters.
        if (fd >= 0)
            static_cast<void>(native::close_file(fd));
        std::vector<fs::path> leftovers;
        remove(leftovers);
        ScriptResult r = write_failure(named, what, why);
        r.reason += leftovers_text(leftovers);
        return r;
    };
    for (const std::string_view bytes : pieces)
        if (auto e = native::write_all(fd, bytes))
            return fail("cannot write the new content", e);
    // The written content's identity, size and time, which nothing after this changes.
    if (auto e = native::status_of(fd, status_))
        return fail("cannot read back the new content's time", e);
    set_slot_identity(slot_, status_);
    // Only now the file takes its model's attributes: while written it was its owner's alone,
    // since it may be a copy of a file others may not read.
    if (like)
        if (auto e = native::give_attributes(fd, status_, *like))
            return fail("cannot give the new content the file's owner, permissions and "
                        "attributes",
                        e);
    if (auto e = native::flush_to_disk(fd))
        return fail("cannot flush the new content to disk", e);
    const int closing = fd;
    fd = -1;
    if (const native::Error closed = native::close_file(closing))
        return fail("cannot close the new content", closed);
    return ScriptResult::success();
}

native::Error TemporaryFile::rename_over(const fs::path& target)
{
    native::Error error = native::rename_over(path_, target);
    if (!error)
        forget();
    return error;
}

native::Error TemporaryFile::rename_new(const fs::path& target, bool& existed)
{
    native::Error error = native::rename_new(path_, target, existed);
    if (!error && !existed)
        forget();
    return error;
}

native::Error TemporaryFile::exchange_with(const fs::path& target, bool& supported)
{
    return native::exchange(path_, target, supported);
}

bool TemporaryFile::remove(std::vector<fs::path>& leftovers)
{
    if (path_.empty())
        return true;
    const native::Error error = native::remove_file(path_);
    const bool removed = !error || (error.code == ENOENT && !error.windows);
    if (!removed)
        leftovers.push_back(path_);
    forget();
    return removed;
}

ScriptResult write_new_file(const fs::path& file, std::initializer_list<std::string_view> pieces,
                            bool& existed)
{
    existed = false;
    TemporaryFile staged;
    if (auto r = staged.write(file, pieces, nullptr, file); !r)
        return r;
    if (auto e = staged.rename_new(file, existed))
        return write_failure(file, "cannot be written", e);
    if (existed)
        return ScriptResult::success();
    if (auto e = native::sync_folder(file.parent_path()))
        return write_failure(file, "was written, but its folder cannot be flushed to disk", e);
    return ScriptResult::success();
}

// --- Helpers --------------------------------------------------------------------------------

namespace {

constexpr std::string_view kPrefix = ".vandralis-";
constexpr std::string_view kSuffix = ".tmp";

// The tag of `file`'s name in a temporary name: eight hexadecimal digits. Windows names files
// without regard to case, so there the tag does too.
std::string tag_of(const fs::path& file)
{
    std::string name = path_text(file.filename());
#ifdef _WIN32
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
#endif
    return hex(name_hash(name), 8);
}

}  // namespace

bool is_temporary_of(const fs::path& candidate, const fs::path& file)
{
    const std::string name = path_text(candidate.filename());
    const std::string start = std::string(kPrefix) + tag_of(file) + "-";
    return name.size() == start.size() + 8 + kSuffix.size() && name.starts_with(start) &&
           name.ends_with(kSuffix);
}

fs::path temporary_name(const fs::path& file)
{
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t seed = [] {
        std::random_device device;
        const auto now =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return (static_cast<std::uint64_t>(device()) << 32) ^ now ^ native::process_id();
    }();
    std::mt19937_64 mix(seed + counter++);
    std::string name(kPrefix);
    name += tag_of(file) + "-" + hex(static_cast<std::uint32_t>(mix()), 8);
    name += kSuffix;
    return file.parent_path() / name;
}

std::string leftovers_text(const std::vector<fs::path>& leftovers)
{
    if (leftovers.empty())
        return {};
    std::string names;
    for (const fs::path& file : leftovers)
        names += (names.empty() ? "" : " and ") + path_text(file);
    return leftovers.size() == 1 ? " The temporary file " + names + " could not be removed."
                                 : " The temporary files " + names + " could not be removed.";
}

}  // namespace vandralis
