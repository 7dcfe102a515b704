// vandralis-save games: the game folders found on this machine, and where.
#include <ostream>
#include <string>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "gamefind/game_search.h"
#include "restorepoints/restore_points.h"

namespace vandralis::cli {

// Prints one JSON object per game folder, or one plain line per folder, in the order find_games
// returns them; the notes about an empty or cut-short search go to `err` and do not change the
// exit status.
int run_games(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    using gamefind::utf8_path;
    const gamefind::SearchResult found =
        gamefind::find_games(gamefind::Environment::from_process());
    // The array is opened before the loop and closed after it, so no folders gives "[]" and one
    // folder gives "[", the object on its own line, then "]".
    if (invocation.json)
        out << "[";
    bool first = true;
    for (const gamefind::GameFolder& game : found.games) {
        if (invocation.json) {
            out << (first ? "\n" : ",\n") << "  {\"path\": " << json_string(utf8_path(game.path))
                << ", \"source\": " << json_string(game.source)
                << ", \"kind\": " << json_string(game.kind)
                << ", \"saveFolder\": " << json_string(utf8_path(game.saveFolder))
                << ", \"savegames\": " << game.savegames
                << ", \"lastSaved\": " << json_string(utc_time_text(game.lastSaved)) << "}";
        } else {
            // A tab between, which a path shown printable never holds.
            out << printable(utf8_path(game.path)) << '\t' << printable(game.source) << '\n';
        }
        first = false;
    }
    if (invocation.json)
        out << (first ? "]\n" : "\n]\n");
    // Only a note: with no folder found the run still exits with kExitOk, unless flushing the
    // output fails.
    if (found.games.empty())
        report_failure(err, "no game folder found: no folder with a savegame in Run/save in "
                            "the places that vandralis-save games --help lists.");
    // The list may be incomplete and is still printed; this only warns of that.
    if (found.cutShort)
        report_failure(err, "the search stopped at its limit before it had looked everywhere; "
                            "a game folder in a place with very many folders may be missing.");
    return finish_output(out, err);
}

}  // namespace vandralis::cli
