#pragma once

#include <string>

namespace vandralis {

// Every value the editor shows and writes back. Text fields hold the savegame's own bytes
// (Windows-1252), exactly as shown; nothing is converted to a number or checked.
// The starting values are what the window's fields show before any savegame is read.
struct SaveValues {
    std::string timeOfDay;              // txt(0)
    std::string objective;              // txt(1)
    std::string charEnergy = "0";       // txt(2), integer part
    std::string charMaxEnergy = "0";    // txt(3), integer part
    std::string charPosX = "000";       // txt(4), integer part
    std::string charPosY = "000";       // txt(5), integer part
    std::string charPosZ = "000";       // txt(6), integer part
    std::string charMaxArtefacts;       // txt(7)
    std::string charDirection = "000";  // txt(8), whole number
    std::string islandDirection = "000";// txt(9), whole number
    std::string islandPosZ = "000";     // txt(11), integer part
    std::string islandPosY = "000";     // txt(12), integer part
    std::string islandPosX = "000";     // txt(13), integer part
    bool charCanFly = false;            // chk
    int charBackpack = -1;              // cbo list index: -1 none, 0 g, 1 j, 2 s

    bool operator==(const SaveValues&) const = default;
};

// The thirteen text fields by name, in the order of the record, for code that walks them
// (validation, the command-line tool, the window's field table).
struct TextField {
    const char* name;
    std::string SaveValues::*member;
};
inline constexpr TextField kTextFields[] = {
    {"timeOfDay", &SaveValues::timeOfDay},
    {"objective", &SaveValues::objective},
    {"charEnergy", &SaveValues::charEnergy},
    {"charMaxEnergy", &SaveValues::charMaxEnergy},
    {"charPosX", &SaveValues::charPosX},
    {"charPosY", &SaveValues::charPosY},
    {"charPosZ", &SaveValues::charPosZ},
    {"charMaxArtefacts", &SaveValues::charMaxArtefacts},
    {"charDirection", &SaveValues::charDirection},
    {"islandDirection", &SaveValues::islandDirection},
    {"islandPosZ", &SaveValues::islandPosZ},
    {"islandPosY", &SaveValues::islandPosY},
    {"islandPosX", &SaveValues::islandPosX},
};

}  // namespace vandralis
