// Fuzz target for the savegame core: arbitrary bytes as a script, arbitrary edits of the
// values, then the reader and the writer, checked against a plain model of the rules that a
// savegame line is read and rewritten by. Any broken promise aborts, so libFuzzer keeps the
// input; under the replay runner the same input fails the test.
//
// Input layout (everything optional; a short input just leaves the rest empty):
//   byte 0      flags: bit 0 set charCanFly, bit 1 clear it (both: leave it);
//               bits 3..7 == 10100 (0xA0 to 0xA7) also save to a temporary file and read it back
//   byte 1      charBackpack as a signed byte; 0x7F leaves it as read
//   bytes 2-3   `Start` for the Instrt check, signed 16-bit little endian
//   byte 4      length of `Find` (low 3 bits), followed by those bytes
//   13 fields   each a length byte, then that many bytes; 0xFF leaves the field as read
//   the rest    the script
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "safefile/file_io.h"
#include "safefile/native_file.h"
#include "safefile/script_edit.h"
#include "savegame/savegame_io.h"
#include "script/instrt.h"
#include "script/reader.h"
#include "script/save_lines.h"
#include "script/save_values.h"
#include "script/writer.h"

using namespace vandralis;

namespace {

[[noreturn]] void violated(const char* what)
{
    std::fprintf(stderr, "invariant violated: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

#define EXPECT(cond)                                                                               \
    do {                                                                                           \
        if (!(cond))                                                                               \
            violated(#cond);                                                                       \
    } while (false)

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), size)
    {}

    std::uint8_t byte(std::uint8_t fallback = 0)
    {
        if (bytes_.empty())
            return fallback;
        const auto b = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return b;
    }
    std::string_view take(std::size_t n)
    {
        const auto part = bytes_.substr(0, n);
        bytes_.remove_prefix(part.size());
        return part;
    }
    std::string_view rest() const { return bytes_; }

private:
    std::string_view bytes_;
};

// --- A plain model of the format, written from the rules and not from the core's code. -------

// A line ends at CR LF or at a lone CR; a lone LF is an ordinary character; a break at the very
// end begins no further line; empty text is one empty line.
std::vector<std::string> model_lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string current;
    bool just_broke = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines.push_back(current);
            current.clear();
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            just_broke = true;
        } else {
            current.push_back(text[i]);
            just_broke = false;
        }
    }
    if (text.empty() || !just_broke)
        lines.push_back(current);
    return lines;
}

std::string without_leading_blanks(const std::string& line)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return line.substr(i);
}

bool starts(const std::string& line, const char* prefix)
{
    return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Instrt by its definition: try every position from Start to the end in turn.
std::ptrdiff_t naive_instrt(std::string_view s, std::ptrdiff_t start, std::string_view find)
{
    const auto length = static_cast<std::ptrdiff_t>(s.size());
    for (std::ptrdiff_t i = start; i <= length; ++i) {
        bool match = true;
        for (std::size_t k = 0; k < find.size(); ++k) {
            const auto at = i - 1 + static_cast<std::ptrdiff_t>(k);
            if (at >= length || s[static_cast<std::size_t>(at)] != find[k]) {
                match = false;
                break;
            }
        }
        if (match)
            return i - start;
    }
    return 0;
}

const char kDq = '"';

// The three numbers of a position or direction line as the reader splits them, the first one
// starting at position `s`: up to the next blank, up to the blank after that, and the rest.
struct ModelNumbers {
    std::string first, second, third;
};

std::string model_mid(const std::string& line, std::ptrdiff_t from, std::ptrdiff_t length = -1)
{
    const auto size = static_cast<std::ptrdiff_t>(line.size());
    if (from < 1 || from > size)
        return {};
    const auto count = length < 0 ? size - from + 1 : std::min(length, size - from + 1);
    return line.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
}

ModelNumbers model_split(const std::string& line, std::ptrdiff_t s)
{
    const auto a = naive_instrt(line, s, " ");
    const auto b = naive_instrt(line, s + a + 1, " ");
    return {model_mid(line, s, a), model_mid(line, s + a + 1, b), model_mid(line, s + a + b + 2)};
}

// An energy or a coordinate as the writer must put it: a number with decimals filled up to
// six, any other text with ".000000" after it.
std::string model_game_number(const std::string& value)
{
    static const std::regex decimal("-?[0-9]+\\.([0-9]+)");
    std::smatch match;
    if (!std::regex_match(value, match, decimal))
        return value + ".000000";
    const std::size_t decimals = match[1].length();
    return decimals >= 6 ? value : value + std::string(6 - decimals, '0');
}

// What the writer must make of stored line `line` in `section`, or the line itself when no rule
// of that section matches it or none of its values changed from `read`; also moves the section
// on. A changed line is rebuilt by the table, except that the numbers of a position or direction
// line that did not change stay the line's own.
std::string model_rewrite(const std::string& line, ScriptSection& section, const SaveValues& v,
                          const SaveValues& read, bool& matched)
{
    matched = false;
    std::string out = line;
    auto number = [](const std::string& now, const std::string& was, const std::string& own) {
        return now != was ? model_game_number(now) : own;
    };
    auto position = [&](std::string SaveValues::*x, std::string SaveValues::*y,
                        std::string SaveValues::*z) {
        if (v.*x == read.*x && v.*y == read.*y && v.*z == read.*z)
            return line;
        const ModelNumbers own = model_split(line, 14);
        return ".setposition " + number(v.*x, read.*x, own.first) + " " +
               number(v.*y, read.*y, own.second) + " " + number(v.*z, read.*z, own.third);
    };
    auto direction = [&](std::string SaveValues::*d) {
        if (v.*d == read.*d)
            return line;
        const ModelNumbers own = model_split(line, 15);
        return ".setdirection " + own.first + " " + v.*d + " " + own.third;
    };
    auto text = [&](std::string SaveValues::*field, const std::string& rebuilt) {
        return v.*field == read.*field ? line : rebuilt;
    };
    switch (section) {
    case ScriptSection::Main:
        if (starts(line, ".settimeofday ")) {
            out = text(&SaveValues::timeOfDay, ".settimeofday " + v.timeOfDay);
            matched = true;
        } else if (starts(line, ".addcookie \"__objective")) {
            out = text(&SaveValues::objective,
                       std::string(".addcookie \"__objective\" \"") + v.objective + kDq);
            matched = true;
        } else if (starts(line, ".createandselvehiclewithname \"char_")) {
            section = ScriptSection::Char;
        }
        break;
    case ScriptSection::Char:
        matched = true;
        if (starts(line, ".setposition "))
            out = position(&SaveValues::charPosX, &SaveValues::charPosY, &SaveValues::charPosZ);
        else if (starts(line, ".setdirection "))
            out = direction(&SaveValues::charDirection);
        else if (starts(line, ".setmaxenergy "))
            out = text(&SaveValues::charMaxEnergy,
                       ".setmaxenergy " + model_game_number(v.charMaxEnergy));
        else if (starts(line, ".setenergy "))
            out = text(&SaveValues::charEnergy, ".setenergy " + model_game_number(v.charEnergy));
        else if (starts(line, ".setmaxartefacts "))
            out = text(&SaveValues::charMaxArtefacts, ".setmaxartefacts " + v.charMaxArtefacts);
        else if (starts(line, ".setcanfly ")) {
            if (v.charCanFly != read.charCanFly)
                out = std::string(".setcanfly ") + (v.charCanFly ? "true" : "false");
        } else if (starts(line, ".setattachslottarget 0 \"backpack_")) {
            const char* letters = "gjs";
            if (v.charBackpack != read.charBackpack && v.charBackpack >= 0 && v.charBackpack <= 2)
                out = std::string(".setattachslottarget 0 \"backpack_") + letters[v.charBackpack] +
                      kDq;
        } else {
            matched = false;
            if (starts(line, ".createandselvehiclewithname \"first_island"))
                section = ScriptSection::Island;
        }
        break;
    case ScriptSection::Island:
        if (starts(line, ".setposition ")) {
            out =
                position(&SaveValues::islandPosX, &SaveValues::islandPosY, &SaveValues::islandPosZ);
            matched = true;
        } else if (starts(line, ".setdirection ")) {
            out = direction(&SaveValues::islandDirection);
            matched = true;
            section = ScriptSection::Done;
        }
        break;
    case ScriptSection::Done: break;
    }
    return out;
}

// --- The checks. ----------------------------------------------------------------------------

void check_instrt(std::string_view text, std::ptrdiff_t start, std::string_view find)
{
    const auto got = Instrt(text, start, find);
    // Positions count from 1; the reader never asks from before the first one.
    if (start >= 1)
        EXPECT(got == naive_instrt(text, start, find));
    EXPECT(got >= 0);
    // The number splits the reader makes, on this text and from the positions it uses.
    for (std::ptrdiff_t s : {12, 14, 15})
        EXPECT(Instrt(text, s, " ") == naive_instrt(text, s, " "));
    EXPECT(Instrt(text, 15, ".") == naive_instrt(text, 15, "."));
}

void check_line_form(std::string_view script, const std::vector<std::string>& model)
{
    EXPECT(count_lines(script) == model.size());
    EXPECT(is_line_form(script) == (model.size() >= 3));
    // Every break (CR LF, lone CR, lone LF) becomes one CR LF, and one more is appended.
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] == '\r' && i + 1 < script.size() && script[i + 1] == '\n')
            ++i;
        if (script[i] == '\r' || script[i] == '\n')
            ++breaks;
    }
    const auto converted = to_line_form(script);
    EXPECT(converted.size() >= 2 && converted.compare(converted.size() - 2, 2, "\r\n") == 0);
    EXPECT(count_lines(converted) == breaks + 1);
}

// The text written holds the stored lines, each ending in CR LF, and nothing else.
void check_written_shape(const std::string& written, const SaveLines& after)
{
    std::string expected;
    for (const std::string_view line : after.lines)
        expected.append(line).append("\r\n");
    EXPECT(written == expected);
    std::size_t crs = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i] == '\r') {
            ++crs;
            EXPECT(i + 1 < written.size() && written[i + 1] == '\n');
        }
    }
    EXPECT(crs == after.count);
    EXPECT(written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0);
}

// The thirteen text fields, in the order the input gives their edits.
std::string SaveValues::*const kTextMembers[] = {
    &SaveValues::timeOfDay,       &SaveValues::objective,        &SaveValues::charEnergy,
    &SaveValues::charMaxEnergy,   &SaveValues::charPosX,         &SaveValues::charPosY,
    &SaveValues::charPosZ,        &SaveValues::charMaxArtefacts, &SaveValues::charDirection,
    &SaveValues::islandDirection, &SaveValues::islandPosZ,       &SaveValues::islandPosY,
    &SaveValues::islandPosX,
};

// The text members a line carries, by the rules: which values the writer puts into it.
std::vector<std::string SaveValues::*> model_members(const std::string& line, ScriptSection section)
{
    switch (section) {
    case ScriptSection::Main:
        if (starts(line, ".settimeofday "))
            return {&SaveValues::timeOfDay};
        if (starts(line, ".addcookie \"__objective"))
            return {&SaveValues::objective};
        break;
    case ScriptSection::Char:
        if (starts(line, ".setposition "))
            return {&SaveValues::charPosX, &SaveValues::charPosY, &SaveValues::charPosZ};
        if (starts(line, ".setdirection "))
            return {&SaveValues::charDirection};
        if (starts(line, ".setmaxenergy "))
            return {&SaveValues::charMaxEnergy};
        if (starts(line, ".setenergy "))
            return {&SaveValues::charEnergy};
        if (starts(line, ".setmaxartefacts "))
            return {&SaveValues::charMaxArtefacts};
        break;
    case ScriptSection::Island:
        if (starts(line, ".setposition "))
            return {&SaveValues::islandPosX, &SaveValues::islandPosY, &SaveValues::islandPosZ};
        if (starts(line, ".setdirection "))
            return {&SaveValues::islandDirection};
        break;
    case ScriptSection::Done: break;
    }
    return {};
}

// A changed value with a line break can only be written where no line of the script takes it;
// a value left as read goes back in its own line, whatever it holds.
bool has_line_break_in_a_line(const SaveValues& v, const SaveValues& read,
                              const std::vector<std::string>& lines)
{
    ScriptSection section = ScriptSection::Main;
    for (const auto& line : lines) {
        for (const auto member : model_members(line, section))
            if (v.*member != read.*member && (v.*member).find_first_of("\r\n") != std::string::npos)
                return true;
        bool matched = false;
        model_rewrite(line, section, v, read, matched);  // moves the section on
    }
    return false;
}

// A folder of this process's own, so that fuzzing jobs running side by side (-fork=2) never
// write the same script: each is a process, with an id of its own.
std::filesystem::path temp_script_path()
{
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        const auto dir = std::filesystem::temp_directory_path(ec) /
                         ("vandralis-fuzz-" + std::to_string(native::process_id()));
        if (!ec)
            std::filesystem::create_directories(dir, ec);
        if (ec)
            violated("no temporary folder");
        return dir;
    }();
    return folder / "Slot1.n";
}

// Save_save and open_save through a real file: the file receives exactly the rendered text, a
// second save without edits writes the same bytes, and a refused save leaves the file alone.
void check_through_file(const SaveValues& values, const SaveValues& asRead, const SaveLines& read,
                        bool writable, const std::string& rendered)
{
    const auto file = temp_script_path();
    const std::string sentinel = "left as it was\r\n";
    {
        std::ofstream out(file, std::ios::binary);
        out << sentinel;
        if (!out.flush())
            violated("cannot write the temporary script");
    }
    ScriptEdit edit(file);
    EXPECT(edit.open().ok());
    SaveLines lines = read;
    const auto saved = Save_save(edit, values, asRead, lines);
    std::string on_disk;
    EXPECT(read_file(file, on_disk).ok());
    if (writable) {
        EXPECT(saved.ok());
        EXPECT(on_disk == rendered);
        EXPECT(Save_save(edit, values, values, lines).ok());
        std::string again;
        EXPECT(read_file(file, again).ok());
        EXPECT(again == on_disk);
        SaveValues reread_values = values;
        SaveLines reread_lines;
        const auto opened = open_save(file, reread_values, reread_lines);
        EXPECT(opened.ok());
        if (is_line_form(on_disk))
            EXPECT(reread_lines == lines);
    } else {
        EXPECT(!saved.ok());
        EXPECT(on_disk == sentinel);
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (ec)
        violated("cannot remove the temporary script");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const auto flags = in.byte();
    const auto backpack = static_cast<std::int8_t>(in.byte(0x7F));
    const auto start_low = in.byte();
    const auto start_high = in.byte();
    const auto start =
        static_cast<std::int16_t>(static_cast<std::uint16_t>(start_low | (start_high << 8)));
    const auto find = in.take(in.byte() & 7u);
    std::string edits[std::size(kTextMembers)];
    bool edited[std::size(kTextMembers)] = {};
    for (std::size_t f = 0; f < std::size(kTextMembers); ++f) {
        const auto length = in.byte(0xFF);
        if (length == 0xFF)
            continue;
        edited[f] = true;
        edits[f] = std::string(in.take(length));
    }
    const std::string_view script = in.rest();

    // Reading: every line is counted, the first 10000 are stored without their leading blanks.
    const auto model = model_lines(script);
    check_line_form(script, model);
    SaveValues values;
    SaveLines lines;
    read_script(script, values, lines);
    EXPECT(lines.count == model.size());
    EXPECT(lines.lines.size() == std::min(model.size(), SaveLines::kCapacity));
    for (std::size_t k = 0; k < lines.lines.size(); ++k)
        EXPECT(lines.lines[k] == without_leading_blanks(model[k]));

    for (const auto& line : lines.lines)
        check_instrt(line, start, find);
    check_instrt(script, start, find);

    // Without edits every line goes back exactly as stored, and reads back as the same lines
    // and the same values.
    const SaveValues asRead = values;
    if (lines.count <= SaveLines::kCapacity) {
        EXPECT(check_writable(values, asRead, lines).ok());
        SaveLines store = lines;
        const auto written = render_script(values, asRead, store);
        EXPECT(store == lines);
        std::string joined;
        for (const std::string_view line : lines.lines)
            joined.append(line).append("\r\n");
        EXPECT(written == joined);
        SaveValues reread_values = values;
        SaveLines reread_lines;
        read_script(written, reread_values, reread_lines);
        EXPECT(reread_lines == store);
        EXPECT(reread_values == values);
    }

    // The edits.
    for (std::size_t f = 0; f < std::size(kTextMembers); ++f)
        if (edited[f])
            values.*kTextMembers[f] = edits[f];
    if ((flags & 3u) == 1u)
        values.charCanFly = true;
    else if ((flags & 3u) == 2u)
        values.charCanFly = false;
    if (backpack != 0x7F)
        values.charBackpack = backpack;

    const bool writable = lines.count <= SaveLines::kCapacity &&
                          !has_line_break_in_a_line(values, asRead, lines.lines.copy());
    const auto check = check_writable(values, asRead, lines);
    EXPECT(check.ok() == writable);
    if (!check.ok()) {
        EXPECT(check.code == (lines.count > SaveLines::kCapacity
                                  ? ScriptResult::Code::TooManyLines
                                  : ScriptResult::Code::BadFieldValue));
    }

    std::string rendered;
    if (lines.count <= SaveLines::kCapacity) {
        SaveLines store = lines;
        rendered = render_script(values, asRead, store);
        // Rewritten by the table's rules, every other line as it was read (less its blanks).
        ScriptSection section = ScriptSection::Main;
        EXPECT(store.count == lines.count && store.lines.size() == lines.lines.size());
        for (std::size_t k = 0; k < lines.lines.size(); ++k) {
            bool matched = false;
            const auto expected =
                model_rewrite(std::string(lines.lines[k]), section, values, asRead, matched);
            EXPECT(store.lines[k] == expected);
            if (!matched)
                EXPECT(store.lines[k] == without_leading_blanks(model[k]));
        }
        if (writable)
            check_written_shape(rendered, store);
        // Once written, the values are what the store holds: writing back again changes nothing.
        SaveLines twice = store;
        EXPECT(render_script(values, values, twice) == rendered);
        EXPECT(twice == store);
    }

    if ((flags >> 3) == 0x14u)
        check_through_file(values, asRead, lines, writable, rendered);
    return 0;
}
