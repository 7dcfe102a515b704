/*
 * Builds a savegame script of exactly `lines` CR LF lines: four head lines, filler from world_line
 * for a tenth of the count, the character and first island, then more filler until the count is
 * reached. world_line picks one of eight line kinds by k % 8, so the same count always yields the
 * same text.
 */
#include "generated_script.h"

#include <string>
#include <vector>

namespace vandralis::bench {

namespace {

// One line of the world's filler, varied by its number.
std::string world_line(std::size_t k)
{
    const std::string n = std::to_string(k);
    // The kind repeats every eight numbers; for example, k = 100 gives case 4 and k = 13 gives
    // case 5.
    switch (k % 8) {
    case 0: return ".createandselvehiclewithname \"tree_" + n + "\" \"tree_pine\"";
    case 1:
        // For k = 100 this gives "100.000000 -3.500000 100.000000", since 100 % 97 = 3 and 100 %
        // 1013 = 100.
        return "  .setposition " + n + ".000000 -" + std::to_string(k % 97) + ".500000 " +
               std::to_string(k % 1013) + ".000000";
    case 2: return "  .setdirection 0.000000 " + std::to_string(k % 360) + ".000000 0.000000";
    case 3: return ".addcookie \"__flag_" + n + "\" \"1\"";
    case 4: return "\t.setname \"Kr\xE4merhaus \x96 " + n + "\"";
    case 5: return "  .setenergy 100.000000";
    case 6: return ".setvehiclestate \"idle\" 0 1 " + n;
    default: return ";";
    }
}

}  // namespace

std::string generated_script(std::size_t lines)
{
    const std::vector<std::string> head = {
        ";Vandralis savegame",
        ".setgamespeed 1.000000",
        ".settimeofday 720.000000",
        ".addcookie \"__objective\" \"Find the crystal near G\xF6ran\x92s hut\"",
    };
    const std::vector<std::string> character = {
        ".createandselvehiclewithname \"char_0\" \"player\"",
        "\t.setposition 120.500000 -4.000000 330.000000",
        "\t.setdirection 0.000000 -123.456789 0.000000",
        "\t.setmaxenergy 250.000000",
        "\t.setenergy 75.500000",
        "\t.setmaxartefacts 12",
        "\t.setcanfly true",
        "\t.setattachslottarget 0 \"backpack_j\"",
        ".createandselvehiclewithname \"first_island\" \"island\"",
        "  .setposition 5000.000000 20.000000 -3000.000000",
        "  .setdirection 0.000000 90.000000 0.000000",
    };
    std::string text;
    text.reserve(lines * 40);
    std::size_t written = 0;
    auto put = [&](const std::string& line) {
        // Writing stops at exactly `lines`. A count below the head's size cuts the head short and
        // drops the character, and zero gives an empty string.
        if (written == lines)
            return;
        text += line;
        text += "\r\n";
        ++written;
    };
    for (const std::string& line : head)
        put(line);
    // A tenth of the world comes before the character, so the reader's rules see it.
    const std::size_t before = lines / 10;
    // With lines = 100, before is 10, so filler k = 0 to 9 comes first. The 11 character lines
    // follow, and filler resumes at k = 10 until 100 lines are written.
    for (std::size_t k = 0; k < before; ++k)
        put(world_line(k));
    for (const std::string& line : character)
        put(line);
    for (std::size_t k = before; written < lines; ++k)
        put(world_line(k));
    return text;
}

}  // namespace vandralis::bench
