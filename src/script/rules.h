#pragma once

// The recognised beginnings of savegame lines, shared by the reader and the writer.
// Comparison is exact, case-sensitive and starts at the line's first character.

#include <string_view>

namespace vandralis::rules {

inline constexpr std::string_view kTimeOfDay = ".settimeofday ";
inline constexpr std::string_view kObjective = ".addcookie \"__objective";
inline constexpr std::string_view kCharVehicle = ".createandselvehiclewithname \"char_";
inline constexpr std::string_view kPosition = ".setposition ";
inline constexpr std::string_view kDirection = ".setdirection ";
inline constexpr std::string_view kMaxEnergy = ".setmaxenergy ";
inline constexpr std::string_view kEnergy = ".setenergy ";
inline constexpr std::string_view kMaxArtefacts = ".setmaxartefacts ";
inline constexpr std::string_view kCanFly = ".setcanfly ";
inline constexpr std::string_view kBackpack = ".setattachslottarget 0 \"backpack_";
inline constexpr std::string_view kIslandVehicle = ".createandselvehiclewithname \"first_island";

// Backpack letters by combo index: Goliath, John, Susie.
inline constexpr char kBackpackLetters[] = {'g', 'j', 's'};

}  // namespace vandralis::rules
