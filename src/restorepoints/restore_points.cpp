#include "restorepoints/restore_points.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "safefile/file_io.h"
#include "safefile/hashing.h"
#include "safefile/native_file.h"
#include "safefile/savegame_key.h"
#include "safefile/temporary_file.h"
#include "safefile/user_folders.h"

namespace vandralis {
namespace fs = std::filesystem;
using Code = ScriptResult::Code;

namespace {

// A point file: a header of "key value" lines, an empty line, then the savegame's bytes and
// the thumbnail's, whose sizes and checksums the header gives:
//
//   vandralis-editor restore point
//   time 2026-12-13T04:10:02Z
//   trigger save
//   script 5120
//   script-xxh3 0123456789abcdef
//   thumbnail 640
//   thumbnail-xxh3 fedcba9876543210
//
// Points of version 0.1 have no checksum lines.
constexpr std::string_view kMagic = "vandralis-editor restore point";
constexpr std::string_view kSuffix = ".point";
constexpr std::size_t kHeaderMax = 512;

// A point's header as read, with where its content starts.
struct Header {
    RestorePoint point;
    std::size_t size = 0;  // where the savegame's bytes start
    std::uint64_t scriptSum = 0;
    std::uint64_t thumbnailSum = 0;
};

std::string point_name(std::uint64_t id)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%06llu", static_cast<unsigned long long>(id));
    return buffer + std::string(kSuffix);
}

// A decimal number of at most 18 digits, nothing else; nullopt otherwise.
std::optional<std::uint64_t> number(std::string_view text)
{
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}

// Sixteen lower-case hexadecimal digits; nullopt otherwise.
std::optional<std::uint64_t> checksum(std::string_view text)
{
    if (text.size() != 16)
        return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        n = n * 16 + static_cast<std::uint64_t>(digit);
    }
    return n;
}

// The id of a point file's name, or 0 for any other name.
std::uint64_t id_of(const std::string& name)
{
    if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix))
        return 0;
    return number(std::string_view(name).substr(0, name.size() - kSuffix.size())).value_or(0);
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
    if (text.size() != 20 || std::sscanf(std::string(text).c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ", &y,
                                         &mo, &d, &h, &mi, &s) != 6)
        return -1;
    // Days from 1970-01-01 to the date (Howard Hinnant's days_from_civil).
    y -= mo <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    return days * 86400 + std::int64_t{h} * 3600 + std::int64_t{mi} * 60 + s;
}

ScriptResult no_point(const fs::path& file, const std::string& what)
{
    return ScriptResult::failure(Code::NoRestorePoint, file, what);
}

// Parses the header at the start of a point's bytes (only the first kHeaderMax count); false
// when there is none.
bool parse_header(std::string_view text, Header& header)
{
    text = text.substr(0, kHeaderMax);
    const std::size_t end = text.find("\n\n");
    if (end == std::string_view::npos || !text.starts_with(kMagic) ||
        text.substr(kMagic.size(), 1) != "\n")
        return false;
    header.size = end + 2;
    bool haveTime = false, haveTrigger = false, haveScript = false;
    bool haveScriptSum = false, haveThumbnailSum = false;
    for (std::size_t at = kMagic.size() + 1; at < end;) {
        const std::size_t eol = text.find('\n', at);
        const std::string_view line = text.substr(at, eol - at);
        at = eol + 1;
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos)
            return false;
        const std::string_view key = line.substr(0, space);
        const std::string_view value = line.substr(space + 1);
        if (key == "time") {
            header.point.time = parse_utc(value);
            haveTime = header.point.time >= 0;
        } else if (key == "trigger") {
            const auto trigger = trigger_named(value);
            haveTrigger = trigger.has_value();
            header.point.trigger = trigger.value_or(RestoreTrigger::Save);
        } else if (key == "script" || key == "thumbnail") {
            const auto n = number(value);
            if (!n)
                return false;
            (key == "script" ? header.point.bytes : header.point.thumbnail) = *n;
            haveScript = haveScript || key == "script";
        } else if (key == "script-xxh3" || key == "thumbnail-xxh3") {
            const auto sum = checksum(value);
            if (!sum)
                return false;
            (key == "script-xxh3" ? header.scriptSum : header.thumbnailSum) = *sum;
            (key == "script-xxh3" ? haveScriptSum : haveThumbnailSum) = true;
        }
    }
    header.point.checked = haveScriptSum && haveThumbnailSum;
    return haveTime && haveTrigger && haveScript;
}

// What is wrong with a point of `size` bytes with this header, judged by its size alone.
std::string size_damage(const Header& header, std::uint64_t size)
{
    const std::uint64_t expected = header.size + header.point.bytes + header.point.thumbnail;
    if (header.point.bytes > kMaxScriptBytes || header.point.thumbnail > kMaxScriptBytes ||
        size != expected)
        return "it is " + std::to_string(size) + " bytes long where its header gives " +
               std::to_string(expected);
    return {};
}

// Opens a point file: never through a link, only a regular file. Fills `damage` (and returns
// -1) where it is no such file.
int open_point(const fs::path& file, native::Status& status, std::string& damage)
{
    native::Error error;
    const int fd = native::open_read_no_link(file, error);
    if (fd < 0) {
        // Only to say why: where the name cannot be examined either, the open's reason stands.
        native::Status named;
        const bool examined = !native::status_of(file, named, false);
        damage = examined && named.kind == native::Kind::Link
                     ? "it is a link, which is never followed"
                     : "it cannot be opened: " + error.text();
        return -1;
    }
    if (auto e = native::status_of(fd, status); e || status.kind != native::Kind::Regular) {
        native::close_unwritten(fd);
        damage = e ? "it cannot be examined: " + e.text() : "it is not a regular file";
        return -1;
    }
    return fd;
}

// Reads point file `file` whole into `all` and checks it; `damage` says what is wrong, if
// anything.
void read_point(const fs::path& file, Header& header, std::string& all, std::string& damage)
{
    native::Status status;
    const int fd = open_point(file, status, damage);
    if (fd < 0)
        return;
    const native::ReadingFile opened(fd, {});
    if (status.size > kHeaderMax + 2 * kMaxScriptBytes) {
        damage = "it is " + std::to_string(status.size) + " bytes long, more than any point";
        return;
    }
    if (auto e = native::read_all(fd, all, status.size, kHeaderMax + 2 * kMaxScriptBytes)) {
        damage = "it cannot be read: " + e.text();
        return;
    }
    if (!parse_header(all, header)) {
        damage = "it has no readable header";
        return;
    }
    if ((damage = size_damage(header, all.size())).empty() && header.point.checked) {
        const std::string_view content(all);
        const auto kept = content.substr(header.size, header.point.bytes);
        const auto picture = content.substr(header.size + header.point.bytes);
        if (content_checksum(kept) != header.scriptSum ||
            content_checksum(picture) != header.thumbnailSum)
            damage = "its content does not match its checksum";
    }
}

// Reads only the header of point file `file`, checking what its size can tell.
void read_point_header(const fs::path& file, Header& header, std::string& damage)
{
    native::Status status;
    const int fd = open_point(file, status, damage);
    if (fd < 0)
        return;
    const native::ReadingFile opened(fd, {});
    char buffer[kHeaderMax];
    std::size_t got = 0;
    while (got < sizeof buffer) {
        const long long n = native::read_some(fd, buffer + got, sizeof buffer - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (!parse_header(std::string_view(buffer, got), header))
        damage = "it has no readable header";
    else
        damage = size_damage(header, status.size);
}

// The ids in `folder`'s point names, sorted; none when the folder does not exist. A folder that
// cannot be read fails.
ScriptResult ids_in(const fs::path& folder, std::vector<std::uint64_t>& ids)
{
    ids.clear();
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec == std::errc::no_such_file_or_directory)
        return ScriptResult::success();
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec))
        if (const std::uint64_t id = id_of(it->path().filename().string()))
            ids.push_back(id);
    if (ec)
        return ScriptResult::failure(Code::ReadFailed, folder,
                                     "cannot be read: " + ec.message() +
                                         "; it holds the restore points.");
    std::sort(ids.begin(), ids.end());
    return ScriptResult::success();
}

// Writes `bytes` to `file`, which must not exist yet, like a savegame: a temporary file
// flushed to disk, renamed into place. `existed` where another took the name.
ScriptResult write_new(const fs::path& file, std::initializer_list<std::string_view> pieces,
                       bool& existed)
{
    if (ScriptResult r = write_new_file(file, pieces, existed); !r)
        return no_point(r.file, r.reason);
    return ScriptResult::success();
}

// Lets go of the points no longer kept: all but the first and the newest kKept. Nothing that
// fails here stops anything: what is left is removed the next time.
void prune(const fs::path& folder, const std::vector<std::uint64_t>& ids)
{
    if (ids.size() <= RestorePoints::kKept + 1)
        return;
    // A point that cannot be let go of now stays one more: the next point kept tries again.
    for (std::size_t i = 1; i + RestorePoints::kKept < ids.size(); ++i)
        static_cast<void>(native::remove_file(folder / point_name(ids[i])));
}

}  // namespace

std::string local_time_text(std::int64_t time)
{
    return format_time(time, true, "%Y-%m-%d %H:%M:%S");
}
std::string utc_time_text(std::int64_t time)
{
    return format_time(time, false, "%Y-%m-%dT%H:%M:%SZ");
}

RestorePoints::RestorePoints(fs::path root) : root_(std::move(root)) {}

fs::path RestorePoints::user_root(std::string& why)
{
    const fs::path data = user_data_folder(why);
    if (data.empty()) {
        why += ", so there is no folder for restore points";
        return {};
    }
    return data / "vandralis-editor" / "restore-points";
}

RestorePoints RestorePoints::for_user()
{
    std::string why;
    RestorePoints points(user_root(why));
    points.unavailable_ = why;
    return points;
}

ScriptResult RestorePoints::folder_of(const fs::path& script, fs::path& folder) const
{
    std::string key;
    fs::path full;
    if (auto r = savegame_key(script, key, &full); !r)
        return r;
    // Named after the file the key names, so that a link's points are filed under the savegame
    // it reaches.
    std::string name = path_text(full.filename());
    if (name.size() > 64)
        name.resize(64);
    folder = root_ / (name + "-" + hex(name_hash(key), 16));
    return ScriptResult::success();
}

ScriptResult RestorePoints::take(const fs::path& script, std::string_view bytes,
                                 RestoreTrigger trigger, std::uint64_t* id,
                                 const std::string* thumbnail, std::uint64_t* keptIn) const
{
    if (id)
        *id = 0;
    if (keptIn)
        *keptIn = 0;
    if (!unavailable_.empty())
        return no_point({}, unavailable_ + ".");
    fs::path folder;
    if (auto r = folder_of(script, folder); !r)
        return no_point(r.file, r.reason);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return no_point(folder, "cannot be created: " + ec.message() + ".");
    // Which savegame the folder is for, for a person looking into it.
    if (!fs::exists(folder / "savegame.txt", ec)) {
        std::string key;
        fs::path full;
        if (auto r = savegame_key(script, key, &full); !r)
            return no_point(r.file, r.reason);
        bool existed = false;
        if (auto r = write_new(folder / "savegame.txt", {path_text(full), "\n"}, existed); !r)
            return r;
    }

    std::vector<std::uint64_t> ids;
    if (auto r = ids_in(folder, ids); !r)
        return no_point(r.file, r.reason);
    // A state like the newest is not kept twice. The newest is read whole only where its
    // header says it may be the same.
    const std::uint64_t sum = content_checksum(bytes);
    if (!ids.empty()) {
        Header newest;
        std::string damage;
        const fs::path file = folder / point_name(ids.back());
        read_point_header(file, newest, damage);
        if (damage.empty() && newest.point.bytes == bytes.size() &&
            (!newest.point.checked || newest.scriptSum == sum)) {
            std::string all;
            read_point(file, newest, all, damage);
            if (damage.empty() &&
                std::string_view(all).substr(newest.size, bytes.size()) == bytes) {
                if (keptIn)
                    *keptIn = ids.back();
                return ScriptResult::success();
            }
        }
    }

    // The thumbnail as it is now, when there is one; a thumbnail that cannot be read is
    // kept as none.
    std::string picture;
    if (thumbnail) {
        picture = *thumbnail;
    } else {
        fs::path bmp = script;
        bmp.replace_extension(".bmp");
        if (!read_file(bmp, picture))
            picture.clear();
    }

    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::string header(kMagic);
    header += "\ntime " + utc_time_text(now) + "\ntrigger " + std::string(trigger_name(trigger)) +
              "\nscript " + std::to_string(bytes.size()) + "\nscript-xxh3 " + hex(sum) +
              "\nthumbnail " + std::to_string(picture.size()) + "\nthumbnail-xxh3 " +
              hex(content_checksum(picture)) + "\n\n";

    // The next id; should another program take it first, the one after.
    std::uint64_t next = ids.empty() ? 0 : ids.back();
    for (int attempt = 0;; ++attempt) {
        ++next;
        bool existed = false;
        if (auto r = write_new(folder / point_name(next), {header, bytes, picture}, existed); !r)
            return r;
        if (!existed)
            break;
        if (attempt == 1000)
            return no_point(folder, "has no free name for a new restore point.");
    }
    if (id)
        *id = next;
    if (keptIn)
        *keptIn = next;
    ids.push_back(next);
    prune(folder, ids);
    return ScriptResult::success();
}

ScriptResult RestorePoints::remove(const fs::path& script, std::uint64_t id) const
{
    fs::path folder;
    if (auto r = folder_of(script, folder); !r)
        return r;
    const fs::path file = folder / point_name(id);
    if (auto e = native::remove_file(file); e && !(e.code == ENOENT && !e.windows))
        return ScriptResult::failure(Code::WriteFailed, file,
                                     "cannot be removed: " + e.text() + ".");
    return ScriptResult::success();
}

ScriptResult RestorePoints::list(const fs::path& script, std::vector<RestorePoint>& points) const
{
    points.clear();
    fs::path folder;
    if (auto r = folder_of(script, folder); !r)
        return r;
    std::vector<std::uint64_t> ids;
    if (auto r = ids_in(folder, ids); !r)
        return r;
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        Header header;
        std::string all;
        std::string damage;
        read_point(folder / point_name(*id), header, all, damage);
        RestorePoint point = header.point;
        point.id = *id;
        point.file = folder / point_name(*id);
        point.damage = damage;
        points.push_back(std::move(point));
    }
    return ScriptResult::success();
}

ScriptResult RestorePoints::read(const RestorePoint& point, std::string& script,
                                 std::string* thumbnail) const
{
    Header header;
    std::string all;
    std::string damage;
    read_point(point.file, header, all, damage);
    if (!damage.empty())
        return ScriptResult::failure(Code::ReadFailed, point.file,
                                     "is a damaged restore point: " + damage + ".");
    script.assign(all, header.size, static_cast<std::size_t>(header.point.bytes));
    if (thumbnail)
        thumbnail->assign(all, header.size + static_cast<std::size_t>(header.point.bytes),
                          static_cast<std::size_t>(header.point.thumbnail));
    return ScriptResult::success();
}

bool RestorePoints::keeps(const fs::path& script, std::string_view bytes) const
{
    fs::path folder;
    std::vector<std::uint64_t> ids;
    if (!folder_of(script, folder) || !ids_in(folder, ids))
        return false;
    const std::uint64_t sum = content_checksum(bytes);
    for (const std::uint64_t id : ids) {
        Header header;
        std::string damage;
        read_point_header(folder / point_name(id), header, damage);
        if (!damage.empty() || header.point.bytes != bytes.size() ||
            (header.point.checked && header.scriptSum != sum))
            continue;
        std::string all;
        read_point(folder / point_name(id), header, all, damage);
        if (damage.empty() && std::string_view(all).substr(header.size, bytes.size()) == bytes)
            return true;
    }
    return false;
}

}  // namespace vandralis
