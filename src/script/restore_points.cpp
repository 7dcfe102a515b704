#include "script/restore_points.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "script/file_io.h"
#include "script/native_file.h"
#include "script/temporary_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace vandralis {
namespace fs = std::filesystem;
using Code = ScriptResult::Code;

namespace {

// A point file: a header of "key value" lines, an empty line, then the savegame's bytes and
// the thumbnail's, whose sizes the header gives.
constexpr std::string_view kMagic = "vandralis-editor restore point";
constexpr std::string_view kSuffix = ".point";
constexpr std::size_t kHeaderMax = 512;

// FNV-1a, 64 bits: the same number for the same path on every system and in every version,
// which std::hash does not promise.
std::uint64_t fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string hex(std::uint64_t value, int digits)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = kHex[value & 0xF];
    return out;
}

std::string point_name(std::uint64_t id)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%06llu", static_cast<unsigned long long>(id));
    return buffer + std::string(kSuffix);
}

// The id of a point file's name, or 0 for any other name.
std::uint64_t id_of(const std::string& name)
{
    if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix))
        return 0;
    std::uint64_t id = 0;
    for (std::size_t i = 0; i + kSuffix.size() < name.size(); ++i) {
        const char c = name[i];
        if (c < '0' || c > '9' || id > 1'000'000'000'000ull)
            return 0;
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return id;
}

std::tm to_tm(std::int64_t time, bool local)
{
    const auto t = static_cast<std::time_t>(time);
    std::tm out{};
#ifdef _WIN32
    local ? localtime_s(&out, &t) : gmtime_s(&out, &t);
#else
    local ? localtime_r(&t, &out) : gmtime_r(&t, &out);
#endif
    return out;
}

std::string format_time(std::int64_t time, bool local, const char* format)
{
    const std::tm tm = to_tm(time, local);
    char buffer[64];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    return std::string(buffer, n);
}

// "2026-12-13T04:10:02Z" back to seconds since 1970; -1 when it is not such a time.
std::int64_t parse_utc(std::string_view text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (text.size() != 20 ||
        std::sscanf(std::string(text).c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ", &y, &mo, &d, &h, &mi,
                    &s) != 6)
        return -1;
    // Days from 1970-01-01 to the date (Howard Hinnant's days_from_civil).
    y -= mo <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    return days * 86400 + h * 3600 + mi * 60 + s;
}

ScriptResult failure(const fs::path& file, const std::string& what)
{
    return ScriptResult::failure(Code::WriteFailed, file, what);
}

// Parses the header at the start of a point's bytes (only the first kHeaderMax count); false
// when there is none. `headerSize` is where the script starts.
bool parse_header(std::string_view text, RestorePoint& point, std::size_t& headerSize)
{
    text = text.substr(0, kHeaderMax);
    const std::size_t end = text.find("\n\n");
    if (end == std::string_view::npos || !text.starts_with(kMagic))
        return false;
    headerSize = end + 2;
    bool haveTime = false, haveTrigger = false, haveScript = false;
    for (std::size_t at = text.find('\n') + 1; at < end;) {
        const std::size_t eol = text.find('\n', at);
        const std::string_view line = text.substr(at, eol - at);
        at = eol + 1;
        const std::size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value =
            space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (key == "time") {
            point.time = parse_utc(value);
            haveTime = point.time >= 0;
        } else if (key == "trigger") {
            const auto trigger = trigger_named(value);
            haveTrigger = trigger.has_value();
            if (trigger)
                point.trigger = *trigger;
        } else if (key == "script" || key == "thumbnail") {
            std::uint64_t n = 0;
            for (const char c : value)
                n = c >= '0' && c <= '9' ? n * 10 + static_cast<std::uint64_t>(c - '0') : n;
            (key == "script" ? point.bytes : point.thumbnail) = n;
            haveScript = haveScript || key == "script";
        }
    }
    return haveTime && haveTrigger && haveScript;
}

// Whether `size` bytes are exactly a point with this header: a point cut short is no point.
bool complete(const RestorePoint& point, std::size_t headerSize, std::uint64_t size)
{
    return size == headerSize + point.bytes + point.thumbnail;
}

// Reads the header of the point file `file`; false when it is no complete point.
bool read_header(const fs::path& file, RestorePoint& point, std::size_t& headerSize)
{
    const native::ReadingFile opened(file);
    native::Status status;
    if (!opened || native::status_of(opened.fd(), status) || status.kind != native::Kind::Regular)
        return false;
    char buffer[kHeaderMax];
    std::size_t got = 0;
    while (got < sizeof buffer) {
        const long long n = native::read_some(opened.fd(), buffer + got, sizeof buffer - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return parse_header(std::string_view(buffer, got), point, headerSize) &&
           complete(point, headerSize, status.size);
}

// The complete points in `folder`, by id; none when the folder does not exist.
std::vector<RestorePoint> points_in(const fs::path& folder)
{
    std::vector<RestorePoint> points;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        RestorePoint point;
        point.id = id_of(it->path().filename().string());
        std::size_t header = 0;
        if (point.id == 0 || !read_header(it->path(), point, header))
            continue;
        point.file = it->path();
        points.push_back(point);
    }
    std::sort(points.begin(), points.end(),
              [](const RestorePoint& a, const RestorePoint& b) { return a.id < b.id; });
    return points;
}

// The ids taken in `folder`, points cut short included: a new point takes the next one.
std::uint64_t highest_id(const fs::path& folder)
{
    std::uint64_t highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        highest = std::max(highest, id_of(it->path().filename().string()));
    return highest;
}

// Whether the point `point` keeps exactly `bytes`.
bool keeps(const RestorePoints& store, const RestorePoint& point, std::string_view bytes)
{
    if (point.bytes != bytes.size())
        return false;
    std::string kept;
    return store.read(point, kept) && kept == bytes;
}

// Writes `bytes` to `file`, which must not exist yet, like a savegame: a temporary file
// flushed to disk, renamed into place. False with `existed` where another took the name.
ScriptResult write_new(const fs::path& file, std::string_view bytes, bool& existed)
{
    TemporaryFile staged;
    if (auto r = staged.write(file, bytes, nullptr, file); !r)
        return r;
    if (auto e = staged.rename_new(file, existed))
        return failure(file, "cannot be written: " + e.text() + ".");
    return ScriptResult::success();
}

// Lets go of the points no longer kept: all but the first and the newest kKept. Nothing that
// fails here stops anything: what is left is removed the next time.
void prune(const std::vector<RestorePoint>& points)
{
    if (points.size() <= RestorePoints::kKept + 1)
        return;
    for (std::size_t i = 1; i + RestorePoints::kKept < points.size(); ++i)
        native::remove_file(points[i].file);
}

}  // namespace

std::string_view trigger_name(RestoreTrigger trigger)
{
    switch (trigger) {
    case RestoreTrigger::Save: return "save";
    case RestoreTrigger::Set: return "set";
    case RestoreTrigger::Restore: return "restore";
    case RestoreTrigger::Convert: return "convert";
    }
    return "";
}

std::optional<RestoreTrigger> trigger_named(std::string_view name)
{
    for (const RestoreTrigger t : {RestoreTrigger::Save, RestoreTrigger::Set,
                                   RestoreTrigger::Restore, RestoreTrigger::Convert})
        if (trigger_name(t) == name)
            return t;
    return std::nullopt;
}

std::string local_time_text(std::int64_t time) { return format_time(time, true, "%Y-%m-%d %H:%M:%S"); }
std::string utc_time_text(std::int64_t time) { return format_time(time, false, "%Y-%m-%dT%H:%M:%SZ"); }

RestorePoints::RestorePoints(fs::path root) : root_(std::move(root)) {}

fs::path RestorePoints::user_root(std::string& why)
{
    const fs::path below = fs::path("vandralis-editor") / "restore-points";
#ifdef _WIN32
    if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local)
        return fs::path(local) / below;
    why = "LOCALAPPDATA is not set, so there is no folder for restore points";
    return {};
#else
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / below;
    const char* home = std::getenv("HOME");
    std::string fromPasswd;
    if (!home || *home != '/') {
        std::vector<char> buffer(16384);
        struct passwd entry {};
        struct passwd* found = nullptr;
        if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found && found->pw_dir && *found->pw_dir == '/')
            home = (fromPasswd = found->pw_dir).c_str();
    }
    if (home && *home == '/')
        return fs::path(home) / ".local" / "share" / below;
    why = "neither XDG_DATA_HOME nor HOME names a folder, so there is no folder for restore "
          "points";
    return {};
#endif
}

RestorePoints RestorePoints::for_user()
{
    std::string why;
    RestorePoints points(user_root(why));
    points.unavailable_ = why;
    return points;
}

fs::path RestorePoints::folder_of(const fs::path& script) const
{
    // The full path, links resolved: the same savegame reached another way is the same one.
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::absolute(script, ec), ec);
    if (full.empty())
        full = script;
    std::string key = path_text(full);
#ifdef _WIN32
    // Windows names files without regard to case.
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
#endif
    std::string name = path_text(script.filename());
    if (name.size() > 64)
        name.resize(64);
    return root_ / (name + "-" + hex(fnv1a(key), 16));
}

ScriptResult RestorePoints::take(const fs::path& script, std::string_view bytes,
                                 RestoreTrigger trigger) const
{
    if (!unavailable_.empty())
        return failure({}, unavailable_ + ".");
    const fs::path folder = folder_of(script);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return failure(folder, "cannot be created: " + ec.message() + ".");
    // Which savegame the folder is for, for a person looking into it.
    if (!fs::exists(folder / "savegame.txt", ec)) {
        std::string full = path_text(fs::absolute(script, ec)) + "\n";
        bool existed = false;
        if (auto r = write_new(folder / "savegame.txt", full, existed); !r)
            return r;
    }

    std::vector<RestorePoint> points = points_in(folder);
    if (!points.empty() && keeps(*this, points.back(), bytes))
        return ScriptResult::success();

    // The thumbnail as it is now, when there is one; a thumbnail that cannot be read is
    // kept as none.
    std::string thumbnail;
    fs::path bmp = script;
    bmp.replace_extension(".bmp");
    if (!read_file(bmp, thumbnail))
        thumbnail.clear();

    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::string content(kMagic);
    content += "\ntime " + utc_time_text(now) + "\ntrigger " + std::string(trigger_name(trigger)) +
               "\nscript " + std::to_string(bytes.size()) + "\nthumbnail " +
               std::to_string(thumbnail.size()) + "\n\n";
    content.append(bytes).append(thumbnail);

    // The next id; should another program take it first, the one after.
    std::uint64_t id = highest_id(folder);
    for (int attempt = 0;; ++attempt) {
        ++id;
        bool existed = false;
        if (auto r = write_new(folder / point_name(id), content, existed); !r)
            return r;
        if (!existed)
            break;
        if (attempt == 1000)
            return failure(folder, "has no free name for a new restore point.");
    }
    if (auto e = native::sync_folder(folder))
        return failure(folder, "cannot be flushed to disk: " + e.text() + ".");
    prune(points_in(folder));
    return ScriptResult::success();
}

ScriptResult RestorePoints::list(const fs::path& script, std::vector<RestorePoint>& points) const
{
    points = points_in(folder_of(script));
    std::reverse(points.begin(), points.end());
    return ScriptResult::success();
}

ScriptResult RestorePoints::read(const RestorePoint& point, std::string& script,
                                 std::string* thumbnail) const
{
    std::string all;
    if (auto r = read_file(point.file, all); !r)
        return r;
    RestorePoint header;
    std::size_t size = 0;
    if (!parse_header(all, header, size) || !complete(header, size, all.size()))
        return ScriptResult::failure(Code::ReadFailed, point.file,
                                     "is not a complete restore point.");
    script.assign(all, size, static_cast<std::size_t>(header.bytes));
    if (thumbnail)
        thumbnail->assign(all, size + static_cast<std::size_t>(header.bytes),
                          static_cast<std::size_t>(header.thumbnail));
    return ScriptResult::success();
}

}  // namespace vandralis
