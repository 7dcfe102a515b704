// The core's open_save and Save_save against floors measured in the same run: what reading
// a script and splitting it into stored lines costs, and what writing the same bytes safely
// (temporary file, flush to disk, rename over) costs. The goal is within 2x of each floor,
// growing linearly with the number of lines.
#include <benchmark/benchmark.h>

#include <fcntl.h>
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
#include "script/file_io.h"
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

// The bench's own files are written as the core writes a script.
void write_whole(const fs::path& file, std::string_view bytes)
{
    if (const ScriptResult written = write_file_atomic(file, bytes); !written)
        throw std::runtime_error(written.message());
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
            fresh.lines.emplace_back(text.substr(start, end - start));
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

// The floor of writing: the same bytes to a temporary file beside the script, flushed to
// disk, renamed over the script.
void write_floor(const fs::path& file, std::string_view bytes)
{
    const fs::path temporary = file.string() + ".floor.tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error("cannot create " + temporary.string());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            throw std::runtime_error("cannot write " + temporary.string());
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        throw std::runtime_error("cannot flush");
    if (std::rename(temporary.c_str(), file.c_str()) != 0)
        throw std::runtime_error("cannot rename");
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

// A generated script of state.range(0) lines under `stem`, read as the editor reads it; false
// (and the benchmark skipped) when it cannot be read.
bool open_generated(benchmark::State& state, const std::string& stem, fs::path& file,
                    SaveValues& values, SaveLines& lines)
{
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    file = folder() / (stem + std::to_string(count) + ".n");
    write_whole(file, bench::generated_script(count));
    if (const OpenResult opened = open_save(file, values, lines); !opened) {
        state.SkipWithError(opened.message().c_str());
        return false;
    }
    return true;
}

void BM_Save_save(benchmark::State& state)
{
    fs::path file;
    SaveValues values;
    SaveLines lines;
    if (!open_generated(state, "save-", file, values, lines))
        return;
    FileRecord record;
    if (const ScriptResult r = record_file(file, record); !r) {
        state.SkipWithError(r.message().c_str());
        return;
    }
    const SaveValues asRead = values;
    values.charEnergy = "1";  // one edited value, as a player's Save has
    for (auto _ : state) {
        // Each save compares the file with the record of the one before, as the editor does.
        const ScriptResult saved = Save_save(file, values, asRead, lines, record, &record);
        if (!saved)
            state.SkipWithError(saved.message().c_str());
    }
    set_rates(state, file);
}

void BM_Save_save_floor(benchmark::State& state)
{
    fs::path file;
    SaveValues values;
    SaveLines lines;
    if (!open_generated(state, "save-floor-", file, values, lines))
        return;
    const SaveValues asRead = values;
    values.charEnergy = "1";
    const std::string bytes = render_script(values, asRead, lines);  // what Save_save writes
    for (auto _ : state)
        write_floor(file, bytes);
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
BENCHMARK(BM_Save_save)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save_save_floor)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
