#include "script/reader.h"

#include <cstring>
#include <optional>

#include "script/file_io.h"
#include "script/instrt.h"
#include "script/rules.h"

namespace vandralis {
namespace {

// Walks the lines of script text as the game's own reader does: a line ends at CR LF or at a
// lone CR, a lone LF is part of the line, a break at the very end begins no further line, and
// empty text is one (empty) line.
template <typename Visit>
void for_each_line(std::string_view bytes, Visit visit)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    do {
        const void* cr = p == end ? nullptr : std::memchr(p, '\r', static_cast<std::size_t>(end - p));
        const char* stop = cr ? static_cast<const char*>(cr) : end;
        visit(std::string_view(p, static_cast<std::size_t>(stop - p)));
        p = stop;
        if (p != end) {
            ++p;  // the CR
            if (p != end && *p == '\n')
                ++p;
        }
    } while (p != end);
}

std::string_view drop_leading_blanks(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view{} : line.substr(first);
}

bool begins(std::string_view line, std::string_view prefix)
{
    return line.substr(0, prefix.size()) == prefix;
}

// The three numbers of a position or direction line, the first one starting at position `s`.
// Split exactly like the game's editor always did, so odd spacing gives the same odd results.
struct Numbers {
    std::string_view first, second, third;
};

Numbers split_numbers(std::string_view line, std::ptrdiff_t s)
{
    const auto a = Instrt(line, s, " ");
    const auto b = Instrt(line, s + a + 1, " ");
    return {Mid(line, s, a), Mid(line, s + a + 1, b), Mid(line, s + a + b + 2)};
}

// The characters before the number's first "."; a number without one leaves its field as it was.
void take_integer_part(std::string_view number, std::string& field)
{
    const auto dot = number.find('.');
    if (dot != std::string_view::npos)
        field.assign(number.substr(0, dot));
}

void take_position(std::string_view line, std::string& x, std::string& y, std::string& z)
{
    const auto n = split_numbers(line, static_cast<std::ptrdiff_t>(rules::kPosition.size()) + 1);
    take_integer_part(n.first, x);
    take_integer_part(n.second, y);
    take_integer_part(n.third, z);
}

void take_direction(std::string_view line, std::string& field)
{
    field.assign(split_numbers(line, static_cast<std::ptrdiff_t>(rules::kDirection.size()) + 1).second);
}

// The value up to the first "." after its start: "75.500000" gives 75; no "." gives "".
void take_until_dot(std::string_view line, std::size_t prefix, std::string& field)
{
    const auto start = static_cast<std::ptrdiff_t>(prefix) + 1;
    field.assign(Mid(line, start, Instrt(line, start, ".")));
}

void examine(std::string_view line, ScriptSection& section, SaveValues& v)
{
    using namespace rules;
    switch (section) {
    case ScriptSection::Main:
        if (begins(line, kTimeOfDay))
            v.timeOfDay.assign(line.substr(kTimeOfDay.size()));
        if (begins(line, kObjective) && line.size() >= 27)
            v.objective.assign(Mid(line, 27, static_cast<std::ptrdiff_t>(line.size()) - 27));
        if (begins(line, kCharVehicle))
            section = ScriptSection::Char;
        break;
    case ScriptSection::Char:
        if (begins(line, kPosition))
            take_position(line, v.charPosX, v.charPosY, v.charPosZ);
        if (begins(line, kDirection))
            take_direction(line, v.charDirection);
        if (begins(line, kMaxEnergy))
            take_until_dot(line, kMaxEnergy.size(), v.charMaxEnergy);
        if (begins(line, kEnergy))
            take_until_dot(line, kEnergy.size(), v.charEnergy);
        if (begins(line, kMaxArtefacts))
            v.charMaxArtefacts.assign(line.substr(kMaxArtefacts.size()));
        if (begins(line, kCanFly))
            v.charCanFly = line.substr(kCanFly.size()) == "true";
        if (begins(line, kBackpack) && line.size() > kBackpack.size()) {
            const char letter = line[kBackpack.size()];
            for (int i = 0; i < 3; ++i)
                if (letter == kBackpackLetters[i])
                    v.charBackpack = i;
        }
        if (begins(line, kIslandVehicle))
            section = ScriptSection::Island;
        break;
    case ScriptSection::Island:
        if (begins(line, kPosition))
            take_position(line, v.islandPosX, v.islandPosY, v.islandPosZ);
        if (begins(line, kDirection)) {
            take_direction(line, v.islandDirection);
            section = ScriptSection::Done;
        }
        break;
    case ScriptSection::Done:
        break;
    }
}

}  // namespace

std::size_t count_lines(std::string_view bytes)
{
    std::size_t n = 0;
    for_each_line(bytes, [&](std::string_view) { ++n; });
    return n;
}

bool is_line_form(std::string_view bytes)
{
    // Stop counting once the answer is known: savegames can be long.
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < bytes.size() && breaks < 3; ++i) {
        if (bytes[i] != '\r')
            continue;
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        ++breaks;
    }
    // n breaks make n lines when the last one ends the text, else n + 1.
    if (breaks >= 3)
        return true;
    return count_lines(bytes) >= 3;
}

bool isformated(const std::filesystem::path& Save)
{
    std::string bytes;
    return read_file(Save, bytes) && is_line_form(bytes);
}

std::string to_line_form(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16 + 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    out += "\r\n";
    return out;
}

void read_script(std::string_view bytes, SaveValues& values, SaveLines& lines)
{
    SaveLines fresh;
    ScriptSection section = ScriptSection::Main;
    for_each_line(bytes, [&](std::string_view raw) {
        const auto line = drop_leading_blanks(raw);
        ++fresh.count;
        if (fresh.count <= SaveLines::kCapacity)
            fresh.lines.emplace_back(line);
        examine(line, section, values);
    });
    lines = std::move(fresh);
}

OpenResult open_save(const std::filesystem::path& Save, SaveValues& values, SaveLines& lines,
                     LineFormFix fix, FileRecord* record)
{
    OpenResult result;
    std::string bytes;
    if (auto r = read_file(Save, bytes, record); !r) {
        static_cast<ScriptResult&>(result) = r;
        return result;
    }
    if (!is_line_form(bytes)) {
        result.converted = true;
        bytes = to_line_form(bytes);
        if (fix == LineFormFix::RewriteFile) {
            if (auto w = write_file_atomic(Save, bytes, record); !w) {
                result.warning = path_text(Save) +
                                 " could not be rewritten with Windows line breaks: " + w.reason +
                                 " Its values were read all the same.";
            }
        }
    }
    read_script(bytes, values, lines);
    return result;
}

}  // namespace vandralis
