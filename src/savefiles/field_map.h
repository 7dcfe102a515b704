#pragma once

#include <QString>

#include <string>

#include "script/save_values.h"

namespace vandralis {

// Which text box of the window shows which text value of a savegame, and what the user calls
// that field in a message (the caption beside it).
struct FieldView {
    int txtIndex;                       // txt(txtIndex)
    std::string SaveValues::*member;
    const char* caption;
};

// In the order of the window's tab sequence. The island's position runs against the index
// order: its first number is in txt(13).
inline const FieldView kFieldViews[] = {
    {0, &SaveValues::timeOfDay, "Time of day"},
    {1, &SaveValues::objective, "Objective"},
    {2, &SaveValues::charEnergy, "Energy"},
    {3, &SaveValues::charMaxEnergy, "Max energy"},
    {4, &SaveValues::charPosX, "Char position X"},
    {5, &SaveValues::charPosY, "Char position Y"},
    {6, &SaveValues::charPosZ, "Char position Z"},
    {7, &SaveValues::charMaxArtefacts, "Max artefacts(1-12)"},
    {8, &SaveValues::charDirection, "Char direction"},
    {9, &SaveValues::islandDirection, "Island direction"},
    {11, &SaveValues::islandPosZ, "Island position Z"},
    {12, &SaveValues::islandPosY, "Island position Y"},
    {13, &SaveValues::islandPosX, "Island position X"},
};

// Savegame bytes (Windows-1252) to the text a field shows, and back. An unedited field
// gives back exactly the bytes it was given.
QString savegameToShown(const std::string& bytes);

// nullopt-like failure: false when the text holds a line break or a character Windows-1252
// cannot hold; `why` then says which, in words for a message.
bool shownToSavegame(const QString& text, std::string& bytes, QString* why = nullptr);

}  // namespace vandralis
