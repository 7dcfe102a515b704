#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vandralis {

// A number for a name or a path that is the same on every system and in every version of this
// program (std::hash promises neither): FNV-1a, 64 bits. It names folders and locks, so it
// never changes.
std::uint64_t name_hash(std::string_view bytes);

// The checksum of content kept for later (a restore point's savegame and thumbnail): XXH3, 64
// bits, from the xxHash library.
std::uint64_t content_checksum(std::string_view bytes);

// `value` as `digits` lower-case hexadecimal digits, leading zeros included.
std::string hex(std::uint64_t value, int digits = 16);

}  // namespace vandralis
