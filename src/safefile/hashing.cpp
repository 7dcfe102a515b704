#include "safefile/hashing.h"

// xxHash as a header-only library: nothing to link, on Linux and Windows alike.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace vandralis {

std::uint64_t name_hash(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::uint64_t content_checksum(std::string_view bytes)
{
    return XXH3_64bits(bytes.data(), bytes.size());
}

std::string hex(std::uint64_t value, int digits)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = kHex[value & 0xF];
    return out;
}

}  // namespace vandralis
