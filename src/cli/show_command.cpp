#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "savegame/savegame_io.h"
#include "script/reader.h"
#include "script/walk.h"

namespace vandralis::cli {

int run_show(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    // The starting values are the window's before any savegame is read: SaveValues' own.
    SaveValues values;
    SaveLines lines;
    const OpenResult opened = open_save(invocation.file, values, lines);
    if (!opened) {
        report_failure(err, opened.message());
        return kExitFailure;
    }
    // Starting values for a file that holds nothing of a savegame would look like one.
    if (!looks_like_a_savegame(lines)) {
        report_failure(err, path_text(invocation.file) +
                                ": does not look like a savegame script: it holds none of the "
                                "lines the editor knows.");
        return kExitFailure;
    }
    out << values_to_json(values, lines.count);
    return finish_output(out, err);
}

}  // namespace vandralis::cli
