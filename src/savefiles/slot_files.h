#pragma once

#include <QString>

#include <filesystem>

namespace vandralis {

// The files of one savegame below the game folder. Slots 1 to 20 are "SlotN", 21 is the
// quick-save. Paths are the game folder, "Run", "save" and the file name joined by the
// platform's separator, so the same code serves Windows and a game run under Wine.
struct SlotFiles {
    QString script;     // ...Run/save/Slot7.n
    QString thumbnail;  // ...Run/save/Slot7.bmp
    QString backup;     // ...Run/save/Slot7.bak
};

inline constexpr int kQuicksaveSlot = 21;
inline constexpr int kSlotCount = 21;  // thumbnails imgsave(0) to imgsave(20)

// The base name of slot `slotnr` (1 to 21): "Slot7" or "Quicksave".
QString slotBaseName(int slotnr);

SlotFiles slotFiles(const QString& gamepath, int slotnr);

// How the user knows the savegame, in the language in use: "Slot 7" or "The quick-save".
QString slotDisplayName(int slotnr);

// What the slot of `script` holds, in words: when its savegame was saved ("Saved " and the
// time in the user's short format), or "No savegame" (a picture alone is not a savegame).
QString slotHolds(const QString& script);

// A path as the savegame core takes it.
std::filesystem::path toFsPath(const QString& path);

}  // namespace vandralis
