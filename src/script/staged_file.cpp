#include "script/staged_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <random>
#include <system_error>

#include "script/native_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vandralis {
namespace fs = std::filesystem;
using Code = ScriptResult::Code;

namespace {

// --- Files of saves under way, for a signal handler to clean up. ----------------------------
// Fixed storage and lock-free flags only: the handler may run in the middle of anything.

using Char = fs::path::value_type;
constexpr std::size_t kMaxPath = 4096;
enum SlotState : int { kFree, kClaimed, kRemove, kRestore };

struct Slot {
    std::atomic<int> state{kFree};
    Char path[kMaxPath];
    Char restore[kMaxPath];
};
static_assert(std::atomic<int>::is_always_lock_free);

Slot g_slots[16];

bool copy_path(Char (&to)[kMaxPath], const fs::path& from)
{
    const auto& text = from.native();
    if (text.size() >= kMaxPath)
        return false;
    std::copy(text.begin(), text.end(), to);
    to[text.size()] = Char{};
    return true;
}

void clean_up_pending_files()
{
    for (Slot& slot : g_slots) {
        const int state = slot.state.load(std::memory_order_acquire);
        if (state == kRemove)
            native::remove_file(slot.path);
        else if (state == kRestore)
            native::rename_file(slot.path, slot.restore);
    }
}

#ifdef _WIN32
BOOL WINAPI on_console_event(DWORD)
{
    clean_up_pending_files();
    return FALSE;  // and let Windows end the program as it would have
}
#else
extern "C" void on_ending_signal(int signal)
{
    clean_up_pending_files();
    // The handler was reset to the default on entry: end the program as the signal would have.
    std::raise(signal);
}
#endif

// --- Renames, with the fault that tests can put in their way. -------------------------------

std::function<std::string(const fs::path&, const fs::path&)>& rename_fault()
{
    static std::function<std::string(const fs::path&, const fs::path&)> fault;
    return fault;
}

bool rename_over(const fs::path& from, const fs::path& to, std::string& error)
{
    if (const auto& fault = rename_fault()) {
        error = fault(from, to);
        if (!error.empty())
            return false;
    }
    return native::replace(from, to, error);
}

ScriptResult write_failure(const fs::path& file, const std::string& what)
{
    return ScriptResult::failure(Code::WriteFailed, file, what + ".");
}

bool write_all(int fd, std::string_view bytes, int& err)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const auto n = native::write_some(fd, p, left);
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

// Whether a save may replace the file `target` at all; `file` is its name for messages.
ScriptResult check_replaceable(const fs::path& file, const fs::path& target, native::Status& status)
{
    if (!native::status_of(target, status))
        return write_failure(file,
                             "cannot be examined: " + native::error_text(native::last_error()));
    switch (status.kind) {
    case native::Kind::Missing: return ScriptResult::success();
    case native::Kind::Folder: return write_failure(file, "is a folder, not a file");
    case native::Kind::Other:
        return write_failure(file, std::string("is ") + status.kindName + ", not a savegame file");
    case native::Kind::Regular: break;
    }
    // A rename would replace a protected file as easily as any other; the player protected it
    // for a reason.
    if (status.writeProtected)
        return ScriptResult::failure(Code::WriteProtected, file, "is write-protected.");
    if (int err = 0; !native::may_write(target, err))
        return ScriptResult::failure(Code::WriteProtected, file,
                                     "cannot be changed by this user: " + native::error_text(err) +
                                         ".");
    return ScriptResult::success();
}

}  // namespace

// --- PendingFile ----------------------------------------------------------------------------

void PendingFile::watch(const fs::path& file, const fs::path& restoreTo)
{
    if (slot_ < 0) {
        for (int i = 0; i < static_cast<int>(std::size(g_slots)) && slot_ < 0; ++i) {
            int expected = kFree;
            if (g_slots[i].state.compare_exchange_strong(expected, kClaimed))
                slot_ = i;
        }
        if (slot_ < 0)
            return;  // more saves at once than slots: this one is not cleaned up on a signal
    }
    Slot& slot = g_slots[slot_];
    slot.state.store(kClaimed, std::memory_order_release);
    if (!copy_path(slot.path, file) || (!restoreTo.empty() && !copy_path(slot.restore, restoreTo)))
        return;  // a path too long to keep stays claimed and is never acted on
    slot.state.store(restoreTo.empty() ? kRemove : kRestore, std::memory_order_release);
}

void PendingFile::forget()
{
    if (slot_ >= 0)
        g_slots[slot_].state.store(kFree, std::memory_order_release);
    slot_ = -1;
}

void clean_up_saves_on_signals()
{
#ifdef _WIN32
    SetConsoleCtrlHandler(on_console_event, TRUE);
#else
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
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
#endif
}

// --- StagedFile -----------------------------------------------------------------------------

StagedFile::~StagedFile()
{
    if (!temp_.empty())
        native::remove_file(temp_.c_str());
}

ScriptResult StagedFile::stage(const fs::path& file, std::string_view bytes, const fs::path& like)
{
    file_ = file;
    // Replace what a link points to, not the link: the link stays and the file it names gets
    // the new content.
    std::error_code ec;
    target_ = fs::is_symlink(file, ec) ? fs::canonical(file, ec) : file;
    if (ec || target_.empty())
        target_ = file;

    native::Status status;
    if (auto r = check_replaceable(file, target_, status); !r)
        return r;
    replaces_ = status.kind == native::Kind::Regular;

    // The new file takes the attributes of `like`; while its content is being written, only
    // its owner can read it, since it may be a copy of a file others may not read.
    native::Status model = status;
    if (!like.empty() && !native::status_of(like, model))
        model = native::Status{};
    const bool copyAttributes = model.kind == native::Kind::Regular;

    // Watched before it exists: a signal right after the creation must find it.
    int fd = -1;
    int err = 0;
    fs::path temp;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = temporary_name(target_);
        pending_.watch(temp);
        fd = native::create_new(temp, copyAttributes);
        if (fd < 0) {
            err = native::last_error();
            pending_.forget();
            if (err != EEXIST)
                break;
        }
    }
    if (fd < 0)
        return write_failure(file, "cannot create a temporary file beside it: " +
                                       native::error_text(err));
    temp_ = temp;

    auto fail = [&](const std::string& what) {
        if (fd >= 0)
            native::close_file(fd);
        native::remove_file(temp_.c_str());
        temp_.clear();
        pending_.forget();
        return write_failure(file, what);
    };

    if (!write_all(fd, bytes, err))
        return fail("cannot write the new content: " + native::error_text(err));
    std::string error;
    if (copyAttributes && !native::take_attributes(fd, model, error))
        return fail("cannot give the new content the file's owner and permissions: " + error);
    if (native::flush_to_disk(fd) != 0)
        return fail("cannot flush the new content to disk: " +
                    native::error_text(native::last_error()));
    native::Status written;
    if (!native::status_of(fd, written))
        return fail("cannot read back the new content's time: " +
                    native::error_text(native::last_error()));
    const int closed = native::close_file(fd);
    fd = -1;
    if (closed != 0)
        return fail("cannot close the new content: " + native::error_text(native::last_error()));
    // A rename keeps the modification time, so this is the record of the file once in place;
    // its hash is taken only when a caller asks for the record.
    bytes_ = bytes;
    modified_ = written.modified;
    return ScriptResult::success();
}

ScriptResult StagedFile::commit(FileRecord* record)
{
    if (temp_.empty())
        return write_failure(file_, "has no new content ready");
    std::string error;
    if (!rename_over(temp_, target_, error)) {
        native::remove_file(temp_.c_str());
        temp_.clear();
        pending_.forget();
        return write_failure(file_, "cannot be replaced with the new content: " + error);
    }
    temp_.clear();
    pending_.forget();
    if (record)
        *record = detail::record_of(bytes_, modified_);
    return ScriptResult::success();
}

// --- Helpers --------------------------------------------------------------------------------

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
    const auto value = static_cast<std::uint32_t>(mix());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = ".vandralis-";
    for (int shift = 28; shift >= 0; shift -= 4)
        name += kHex[(value >> shift) & 0xFu];
    name += ".tmp";
    return file.parent_path() / name;
}

ScriptResult replace_by_rename(const fs::path& from, const fs::path& to)
{
    std::string error;
    if (rename_over(from, to, error))
        return ScriptResult::success();
    return write_failure(to, "cannot be replaced: " + error);
}

std::string sync_folder_of(const fs::path& file)
{
    std::string error;
    if (native::sync_folder(file.parent_path(), error))
        return {};
    return path_text(file) + " was written, but its folder could not be flushed to disk (" + error +
           "); a power cut now could bring back the earlier version.";
}

void set_rename_fault_for_tests(std::function<std::string(const fs::path&, const fs::path&)> fault)
{
    rename_fault() = std::move(fault);
}

}  // namespace vandralis
