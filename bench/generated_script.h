#pragma once

#include <cstddef>
#include <string>

namespace vandralis::bench {

// A savegame script of `lines` lines (CR LF) in the shape the game writes: settings and
// cookies, the character with its value lines, the first island, then the rest of the world
// (vehicles with positions, directions, names with bytes above 0x7F), some of it indented.
std::string generated_script(std::size_t lines);

}  // namespace vandralis::bench
