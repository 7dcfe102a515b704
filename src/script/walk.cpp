#include "script/walk.h"

#include <array>

#include "script/instrt.h"
#include "script/number_kind.h"

namespace vandralis {
namespace {

bool begins(std::string_view line, std::string_view prefix)
{
    return line.substr(0, prefix.size()) == prefix;
}

// Rows that share a line must neighbour each other, or a line would hold only some of them.
constexpr bool shared_lines_are_neighbours()
{
    for (std::size_t i = 0; i < kFieldCount; ++i)
        for (std::size_t j = i + 2; j < kFieldCount; ++j)
            if (kFields[i].section == kFields[j].section &&
                kFields[i].command == kFields[j].command)
                for (std::size_t k = i + 1; k < j; ++k)
                    if (kFields[k].command != kFields[i].command ||
                        kFields[k].section != kFields[i].section)
                        return false;
    return true;
}
static_assert(shared_lines_are_neighbours());

// Every command begins with "." and a letter; a line that does not is never looked at further.
constexpr bool commands_begin_with_a_dot()
{
    for (const FieldDef& f : kFields)
        if (f.command.size() < 2 || f.command.front() != '.')
            return false;
    for (const SectionEnd& e : kSectionEnds)
        if (e.command.size() < 2 || e.command.front() != '.')
            return false;
    return true;
}
static_assert(commands_begin_with_a_dot());

std::ptrdiff_t first_position(const FieldDef& field)
{
    return static_cast<std::ptrdiff_t>(field.command.size()) + 1;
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
bool take_integer_part(std::string_view number, std::string& field)
{
    const auto dot = number.find('.');
    if (dot == std::string_view::npos)
        return false;
    field.assign(number.substr(0, dot));
    return true;
}

// Takes the field's value out of its line; false when the line does not give it one.
bool read_field(std::string_view line, const FieldDef& f, SaveValues& v)
{
    const auto after = f.command.size();
    switch (f.form) {
    case ValueForm::Rest: (v.*f.text).assign(line.substr(after)); return true;
    case ValueForm::Quoted: {
        // `" "` stands between the command and the text, and a quote closes it.
        const auto start = first_position(f) + 3;
        const auto length = static_cast<std::ptrdiff_t>(line.size()) - start;
        if (length < 0)
            return false;
        (v.*f.text).assign(Mid(line, start, length));
        return true;
    }
    case ValueForm::IntegerPart: {
        // "75.500000" gives 75; without a "." after the start the field becomes empty.
        const auto start = first_position(f);
        (v.*f.text).assign(Mid(line, start, Instrt(line, start, ".")));
        return true;
    }
    case ValueForm::PositionX:
        return take_integer_part(split_numbers(line, first_position(f)).first, v.*f.text);
    case ValueForm::PositionY:
        return take_integer_part(split_numbers(line, first_position(f)).second, v.*f.text);
    case ValueForm::PositionZ:
        return take_integer_part(split_numbers(line, first_position(f)).third, v.*f.text);
    case ValueForm::Direction:
        (v.*f.text).assign(split_numbers(line, first_position(f)).second);
        return true;
    case ValueForm::Flag: v.*f.flag = line.substr(after) == "true"; return true;
    case ValueForm::Backpack:
        for (int i = 0; line.size() > after && i < static_cast<int>(std::size(kBackpackLetters));
             ++i) {
            if (line[after] == kBackpackLetters[i]) {
                v.*f.choice = i;
                return true;
            }
        }
        return false;
    }
    return false;
}

// The groups of each section's fields: where each line's rows begin in kFields and how many
// there are. Looked up for every line of a script, so worked out once, at compile time.
struct SectionGroups {
    FieldGroup groups[kFieldCount];
    std::size_t count = 0;
};

constexpr std::array<SectionGroups, 3> groups_by_section()
{
    std::array<SectionGroups, 3> all{};
    for (std::size_t i = 0; i < kFieldCount;) {
        std::size_t n = 1;
        while (i + n < kFieldCount && kFields[i + n].section == kFields[i].section &&
               kFields[i + n].command == kFields[i].command)
            ++n;
        auto& section = all[static_cast<std::size_t>(kFields[i].section)];
        section.groups[section.count++] = FieldGroup{i, n};
        i += n;
    }
    return all;
}
constexpr auto kGroupsBySection = groups_by_section();
static_assert(static_cast<std::size_t>(ScriptSection::Island) < kGroupsBySection.size());

}  // namespace

FieldGroup SectionWalk::step(std::string_view line)
{
    FieldGroup group;
    if (section_ == ScriptSection::Done || line.size() < 2 || line.front() != '.')
        return group;
    const SectionGroups& candidates = kGroupsBySection[static_cast<std::size_t>(section_)];
    for (std::size_t g = 0; g < candidates.count; ++g) {
        const std::string_view command = kFields[candidates.groups[g].first].command;
        // Most lines differ from a command in their second character already.
        if (line[1] == command[1] && begins(line, command)) {
            group = candidates.groups[g];
            break;
        }
    }
    for (const SectionEnd& end : kSectionEnds) {
        if (end.section == section_ && begins(line, end.command)) {
            section_ = end.next;
            break;
        }
    }
    return group;
}

FieldMask read_line(std::string_view line, FieldGroup group, SaveValues& values)
{
    FieldMask assigned;
    for (std::size_t i = 0; i < group.count; ++i)
        if (read_field(line, kFields[group.first + i], values))
            assigned.set(group.first + i);
    return assigned;
}

FieldMask changed_fields(const SaveValues& now, const SaveValues& asRead)
{
    FieldMask changed;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const FieldDef& f = kFields[i];
        if ((f.text && now.*f.text != asRead.*f.text) ||
            (f.flag && now.*f.flag != asRead.*f.flag) ||
            (f.choice && now.*f.choice != asRead.*f.choice))
            changed.set(i);
    }
    return changed;
}

std::optional<std::string> build_line(std::string_view stored, FieldGroup group,
                                      const SaveValues& v, const FieldMask& changed)
{
    bool anyChanged = false;
    for (std::size_t i = 0; i < group.count; ++i)
        anyChanged = anyChanged || changed.test(group.first + i);
    if (!anyChanged)
        return std::nullopt;  // as read, to the byte: nothing the user changed is in it

    const FieldDef& f = group.fields().front();
    std::string line(f.command);
    switch (f.form) {
    case ValueForm::Rest: line += v.*f.text; break;
    case ValueForm::Quoted:
        line += "\" \"";
        line += v.*f.text;
        line += '"';
        break;
    case ValueForm::IntegerPart: line += in_game_form(v.*f.text); break;
    case ValueForm::PositionX:
    case ValueForm::PositionY:
    case ValueForm::PositionZ: {
        // A changed coordinate is written as the game writes a number; the others keep the
        // line's own text, decimals and all.
        const Numbers own = split_numbers(stored, first_position(f));
        std::string_view number[3] = {own.first, own.second, own.third};
        std::string built[3];
        for (std::size_t i = 0; i < group.count; ++i) {
            const FieldDef& part = kFields[group.first + i];
            const auto k = static_cast<std::size_t>(part.form) -
                           static_cast<std::size_t>(ValueForm::PositionX);
            if (changed.test(group.first + i)) {
                built[k] = in_game_form(v.*part.text);
                number[k] = built[k];
            }
        }
        line.append(number[0]).append(" ").append(number[1]).append(" ").append(number[2]);
        break;
    }
    case ValueForm::Direction: {
        // Only the second number is the editor's; the first and third stay as the line had them.
        const Numbers own = split_numbers(stored, first_position(f));
        line.append(own.first).append(" ").append(v.*f.text).append(" ").append(own.third);
        break;
    }
    case ValueForm::Flag: line += v.*f.flag ? "true" : "false"; break;
    case ValueForm::Backpack: {
        const int choice = v.*f.choice;
        if (choice < 0 || choice >= static_cast<int>(std::size(kBackpackLetters)))
            return std::nullopt;
        line += kBackpackLetters[choice];
        line += '"';
        break;
    }
    }
    return line;
}

std::optional<std::string> written_line(std::size_t field, const SaveValues& values,
                                        const SaveValues& asRead, const SaveLines& lines)
{
    SectionWalk walk;
    for (const std::string_view line : lines.lines) {
        if (walk.section() == ScriptSection::Done)
            break;
        const FieldGroup group = walk.step(line);
        if (group && field >= group.first && field < group.first + group.count)
            return build_line(line, group, values, changed_fields(values, asRead))
                .value_or(std::string(line));
    }
    return std::nullopt;
}

FieldMask fields_with_lines(const SaveLines& lines)
{
    FieldMask found;
    SectionWalk walk;
    for (const std::string_view line : lines.lines) {
        if (walk.section() == ScriptSection::Done)
            break;
        const FieldGroup group = walk.step(line);
        for (std::size_t i = 0; i < group.count; ++i)
            found.set(group.first + i);
    }
    return found;
}

bool looks_like_a_savegame(const SaveLines& lines)
{
    SectionWalk walk;
    for (const std::string_view line : lines.lines) {
        if (walk.step(line) || walk.section() != ScriptSection::Main)
            return true;
    }
    return false;
}

}  // namespace vandralis
