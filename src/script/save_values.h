#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

#include "script/save_lines.h"

namespace vandralis {

// Every value the editor shows and writes back. Text fields hold the savegame's own bytes
// (Windows-1252), exactly as shown; nothing is converted to a number or checked.
// The starting values are what the window's fields show before any savegame is read.
// A new field is a member here and a row of kFields below.
struct SaveValues {
    std::string timeOfDay;
    std::string objective;
    std::string charEnergy = "0";
    std::string charMaxEnergy = "0";
    std::string charPosX = "000";
    std::string charPosY = "000";
    std::string charPosZ = "000";
    std::string charMaxArtefacts;
    std::string charDirection = "000";
    std::string islandDirection = "000";
    std::string islandPosZ = "000";
    std::string islandPosY = "000";
    std::string islandPosX = "000";
    bool charCanFly = false;
    int charBackpack = -1;  // -1 none, else an index of kBackpackLetters

    bool operator==(const SaveValues&) const = default;
};

// How a value sits in its line, which says how it is read and how the line is written back.
// Positions count from 1 after the command, as the game's own editor counted them.
enum class ValueForm {
    Rest,         // everything after the command, written back as it stands
    Quoted,       // "<command>" "<text>": the text up to the line's last character
    IntegerPart,  // the characters before the first "." after the command; written with six
                  // decimals (in_game_form)
    PositionX,    // the integer part of the first, second or third number of a position line,
    PositionY,    // numbers split at single spaces; a number without "." leaves the field;
    PositionZ,    // an edited one is written back with six decimals, the others as the line
                  // had them
    Direction,    // the second of three numbers, whole; the first and third stay as they were
    Flag,         // "true" sets it, anything else clears it
    Backpack,     // one letter of kBackpackLetters and a quote; -1 leaves the line as read
};

// What the game expects a text field to hold. The editor writes anything else only once the
// player has said so (a player may know better); the command-line tool refuses it unless told
// --raw.
enum class NumberKind {
    None,     // free text
    Whole,    // -?[0-9]+ : a count
    Decimal,  // -?[0-9]+(.[0-9]+)? : a number with or without decimals; the energies and the
              // positions show its integer part and write it with six decimals
};

// One value of a savegame: its name (the same in SaveValues, the command-line tool and
// messages), the section and the command of the line that holds it, and how it sits there.
// Fields that share one line (the three numbers of a position) are neighbouring rows.
struct FieldDef {
    std::string_view name;
    ScriptSection section;
    std::string_view command;
    ValueForm form;
    NumberKind number = NumberKind::None;
    std::string SaveValues::*text = nullptr;  // text fields
    bool SaveValues::*flag = nullptr;         // ValueForm::Flag
    int SaveValues::*choice = nullptr;        // ValueForm::Backpack
    // Characters a new value may not hold: a line break would split the line in two, and a
    // quote inside a quoted name would end it early for the game.
    std::string_view refused = "\r\n";
};

inline constexpr char kBackpackLetters[] = {'g', 'j', 's'};
// Whose backpack each letter stands for, as the window's list names them.
inline constexpr std::string_view kBackpackOwners[] = {"Goliath", "John", "Susie"};
static_assert(std::size(kBackpackOwners) == std::size(kBackpackLetters));

// The fields in the order of the record; the command-line tool lists them in this order.
inline constexpr FieldDef kFields[] = {
    {"timeOfDay", ScriptSection::Main, ".settimeofday ", ValueForm::Rest, NumberKind::Decimal,
     &SaveValues::timeOfDay},
    {"objective", ScriptSection::Main, ".addcookie \"__objective", ValueForm::Quoted,
     NumberKind::None, &SaveValues::objective, nullptr, nullptr, "\r\n\""},
    {"charEnergy", ScriptSection::Char, ".setenergy ", ValueForm::IntegerPart, NumberKind::Decimal,
     &SaveValues::charEnergy},
    {"charMaxEnergy", ScriptSection::Char, ".setmaxenergy ", ValueForm::IntegerPart,
     NumberKind::Decimal, &SaveValues::charMaxEnergy},
    {"charPosX", ScriptSection::Char, ".setposition ", ValueForm::PositionX, NumberKind::Decimal,
     &SaveValues::charPosX},
    {"charPosY", ScriptSection::Char, ".setposition ", ValueForm::PositionY, NumberKind::Decimal,
     &SaveValues::charPosY},
    {"charPosZ", ScriptSection::Char, ".setposition ", ValueForm::PositionZ, NumberKind::Decimal,
     &SaveValues::charPosZ},
    {"charMaxArtefacts", ScriptSection::Char, ".setmaxartefacts ", ValueForm::Rest,
     NumberKind::Whole, &SaveValues::charMaxArtefacts},
    {"charDirection", ScriptSection::Char, ".setdirection ", ValueForm::Direction,
     NumberKind::Decimal, &SaveValues::charDirection},
    {"islandDirection", ScriptSection::Island, ".setdirection ", ValueForm::Direction,
     NumberKind::Decimal, &SaveValues::islandDirection},
    {"islandPosZ", ScriptSection::Island, ".setposition ", ValueForm::PositionZ,
     NumberKind::Decimal, &SaveValues::islandPosZ},
    {"islandPosY", ScriptSection::Island, ".setposition ", ValueForm::PositionY,
     NumberKind::Decimal, &SaveValues::islandPosY},
    {"islandPosX", ScriptSection::Island, ".setposition ", ValueForm::PositionX,
     NumberKind::Decimal, &SaveValues::islandPosX},
    {"charCanFly", ScriptSection::Char, ".setcanfly ", ValueForm::Flag, NumberKind::None, nullptr,
     &SaveValues::charCanFly},
    {"charBackpack", ScriptSection::Char, ".setattachslottarget 0 \"backpack_", ValueForm::Backpack,
     NumberKind::None, nullptr, nullptr, &SaveValues::charBackpack},
};
inline constexpr std::size_t kFieldCount = std::size(kFields);

// A set of fields, by their index in kFields.
using FieldMask = std::bitset<kFieldCount>;

// The lines that end a section: the character's creation ends Main, the first island's
// creation ends Char, and the island's first direction line ends Island.
struct SectionEnd {
    ScriptSection section;
    std::string_view command;
    ScriptSection next;
};
inline constexpr SectionEnd kSectionEnds[] = {
    {ScriptSection::Main, ".createandselvehiclewithname \"char_", ScriptSection::Char},
    {ScriptSection::Char, ".createandselvehiclewithname \"first_island", ScriptSection::Island},
    {ScriptSection::Island, ".setdirection ", ScriptSection::Done},
};

// The index of the field named `name` in kFields; an unknown name does not compile where the
// call is a constant expression.
constexpr std::size_t field_index(std::string_view name)
{
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (kFields[i].name == name)
            return i;
    throw "no such field";
}

// The field named `name`, or nullptr.
constexpr const FieldDef* find_field(std::string_view name)
{
    for (const FieldDef& field : kFields)
        if (field.name == name)
            return &field;
    return nullptr;
}

}  // namespace vandralis
