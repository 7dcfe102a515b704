// The core's read and save against floors measured in the same run: what reading a script and
// splitting it into stored lines costs, and the least a safe save with a backup must do. The
// goals: reading within 2x of its floor, growing linearly with the number of lines; a save with
// a backup (as vandralis-set does it) within 1.3x of its floor.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "generated_script.h"
#include "restorepoints/restore_points.h"
#include "safefile/file_io.h"
#include "safefile/script_edit.h"
#include "savegame/savegame_io.h"
#include "script/reader.h"
#include "script/save_lines.h"
#include "script/save_values.h"
#include "script/writer.h"

namespace {

namespace fs = std::filesystem;
using namespace vandralis;

// One folder for the whole run, removed at exit.
class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "vandralis-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& folder()
{
    static BenchFolder f;
    return f.path();
}

void write_all(int fd, std::string_view bytes, const fs::path& file)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0)
            throw std::runtime_error("cannot write " + file.string());
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The bench's own files.
void write_whole(const fs::path& file, std::string_view bytes)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + file.string());
    write_all(fd, bytes, file);
    if (::close(fd) != 0)
        throw std::runtime_error("cannot close " + file.string());
}

// The script of `lines` lines, generated once per size.
const fs::path& script_of(std::size_t lines)
{
    static std::map<std::size_t, fs::path> made;
    auto it = made.find(lines);
    if (it == made.end()) {
        const fs::path file = folder() / ("script-" + std::to_string(lines) + ".n");
        write_whole(file, bench::generated_script(lines));
        it = made.emplace(lines, file).first;
    }
    return it->second;
}

// The floor of reading: the whole file into a new buffer of its size, then cut into lines at
// CR LF or a lone CR, the first SaveLines::kCapacity of them stored in a new store, the rest
// counted.
void read_floor(const fs::path& file, SaveLines& lines)
{
    std::string bytes;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + file.string());
    bytes.resize(static_cast<std::size_t>(fs::file_size(file)));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);

    SaveLines fresh;
    std::size_t start = 0;
    const std::string_view text = bytes;
    auto store = [&](std::size_t end) {
        if (++fresh.count <= SaveLines::kCapacity) {
            fresh.lines.push_back(text.substr(start, end - start));
        }
    };
    for (std::size_t i = start; i < text.size(); ++i) {
        const void* cr = std::memchr(text.data() + i, '\r', text.size() - i);
        if (!cr)
            break;
        i = static_cast<std::size_t>(static_cast<const char*>(cr) - text.data());
        store(i);
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size() || fresh.count == 0)
        store(text.size());
    lines = std::move(fresh);
}

// A new file of `bytes` beside `into`, flushed to disk, renamed over `into`.
void replace_safely(const fs::path& into, std::string_view bytes)
{
    const fs::path temporary = into.parent_path() / ".floor.tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + temporary.string());
    write_all(fd, bytes, temporary);
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        throw std::runtime_error("cannot flush");
    if (std::rename(temporary.c_str(), into.c_str()) != 0)
        throw std::runtime_error("cannot rename");
}

void flush_folder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0)
        throw std::runtime_error("cannot flush the folder " + folder.string());
}

// The folder the floor keeps its restore points in.
const fs::path& floor_points()
{
    static const fs::path points = [] {
        const fs::path f = folder() / "floor-points";
        fs::create_directories(f);
        return f;
    }();
    return points;
}

// The floor of a safe save with a backup, the least any save with the save path's guarantees
// must do: lock and read the script; the bytes read to a new file flushed to disk and renamed
// over the backup, then the folder flushed; the bytes read likewise as a restore point, with
// its folder flushed; a look at the script's size; the new text likewise over the script, and
// the folder flushed. Five flushes and about thirty system calls.
void save_floor(const fs::path& file, const fs::path& backup, std::string_view text,
                bool flushAfterBackup = true)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        throw std::runtime_error("cannot lock " + file.string());
    struct stat st {};
    ::fstat(fd, &st);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    if (::read(fd, bytes.data(), bytes.size()) != st.st_size)
        throw std::runtime_error("cannot read " + file.string());
    replace_safely(backup, bytes);
    if (flushAfterBackup)
        flush_folder(file.parent_path());
    replace_safely(floor_points() / "point", bytes);
    flush_folder(floor_points());
    struct stat now {};
    if (::stat(file.c_str(), &now) != 0 || now.st_size != st.st_size)
        throw std::runtime_error("changed");
    replace_safely(file, text);
    flush_folder(file.parent_path());
    ::close(fd);
}

void set_rates(benchmark::State& state, const fs::path& file)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}

void BM_open_save(benchmark::State& state)
{
    const fs::path& file = script_of(static_cast<std::size_t>(state.range(0)));
    SaveValues values;
    SaveLines lines;
    for (auto _ : state) {
        const OpenResult result = open_save(file, values, lines);
        if (!result)
            state.SkipWithError(result.message().c_str());
        benchmark::DoNotOptimize(lines.count);
    }
    set_rates(state, file);
}

void BM_open_save_floor(benchmark::State& state)
{
    const fs::path& file = script_of(static_cast<std::size_t>(state.range(0)));
    SaveLines lines;
    for (auto _ : state) {
        read_floor(file, lines);
        benchmark::DoNotOptimize(lines.count);
    }
    set_rates(state, file);
}

// A generated script of state.range(0) lines under `stem`.
fs::path generated(benchmark::State& state, const std::string& stem)
{
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const fs::path file = folder() / (stem + std::to_string(count) + ".n");
    write_whole(file, bench::generated_script(count));
    return file;
}

// The restore points of the bench's saves.
const RestorePoints& bench_points()
{
    static const RestorePoints points(folder() / "points");
    return points;
}

// vandralis-save set with a backup, as it runs: read the script under its lock (asking the
// system whether anyone writes it), set one value, save it with a backup after keeping a
// restore point. Each save here changes the file the next one reads, as set after set does.
void BM_set_with_backup(benchmark::State& state)
{
    const fs::path file = generated(state, "set-");
    const fs::path backup = backup_path(file);
    int round = 0;
    for (auto _ : state) {
        ScriptEdit edit(file);
        edit.keep_restore_points(&bench_points());
        if (const ScriptResult opened = edit.open(ScriptEdit::Lock::Keep); !opened) {
            state.SkipWithError(opened.message().c_str());
            break;
        }
        SaveValues values;
        SaveLines lines;
        read_script(edit.bytes(), values, lines);
        const SaveValues asRead = values;
        values.charEnergy = std::to_string(++round % 2);
        if (const ScriptResult saved = Save_save(edit, values, asRead, lines, backup); !saved) {
            state.SkipWithError(saved.message().c_str());
            break;
        }
    }
    set_rates(state, file);
}

// The save path alone: ScriptEdit reading the script under its lock and replacing it with a
// text rendered beforehand, after a backup; what BM_set_with_backup does less the parse and
// the rendering of the lines.
void BM_save_path_with_backup(benchmark::State& state)
{
    const fs::path file = generated(state, "path-");
    SaveValues values;
    SaveLines lines;
    if (const OpenResult opened = open_save(file, values, lines); !opened) {
        state.SkipWithError(opened.message().c_str());
        return;
    }
    const SaveValues asRead = values;
    // Two texts in turn, so that every save keeps a restore point, as set after set does.
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
        SaveValues edited = values;
        edited.charEnergy = std::to_string(i);
        SaveLines copy = lines;
        texts[i] = render_script(edited, asRead, copy);
    }
    int round = 0;
    for (auto _ : state) {
        ScriptEdit edit(file);
        edit.keep_restore_points(&bench_points());
        ScriptResult r = edit.open(ScriptEdit::Lock::Keep);
        if (r)
            r = edit.replace(texts[++round % 2], backup_path(file));
        if (!r) {
            state.SkipWithError(r.message().c_str());
            break;
        }
    }
    set_rates(state, file);
}

void BM_set_with_backup_floor(benchmark::State& state)
{
    const fs::path file = generated(state, "floor-");
    SaveValues values;
    SaveLines lines;
    if (const OpenResult opened = open_save(file, values, lines); !opened) {
        state.SkipWithError(opened.message().c_str());
        return;
    }
    const SaveValues asRead = values;
    values.charEnergy = "1";
    const std::string text = render_script(values, asRead, lines);  // what the save writes
    // The second argument 0 leaves out the folder's flush between the backup's rename and the
    // script's, to tell what that flush costs.
    const bool flushAfterBackup = state.range(1) != 0;
    for (auto _ : state)
        save_floor(file, backup_path(file), text, flushAfterBackup);
    set_rates(state, file);
}

BENCHMARK(BM_open_save)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_open_save_floor)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_set_with_backup)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_save_path_with_backup)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_set_with_backup_floor)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
