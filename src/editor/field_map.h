#pragma once

#include <QString>

#include <string>

namespace vandralis {

// Savegame bytes (Windows-1252) to the text a field shows, and back. An unedited field
// gives back exactly the bytes it was given.
QString savegameToShown(const std::string& bytes);

// False when the text holds a line break or a character Windows-1252 cannot hold; `why` then
// says which, in words for a message ("holds a line break, ...").
[[nodiscard]] bool shownToSavegame(const QString& text, std::string& bytes, QString* why = nullptr);

}  // namespace vandralis
