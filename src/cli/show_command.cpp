#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "script/reader.h"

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
    out << values_to_json(values, lines.count);
    return finish_output(out, err);
}

}  // namespace vandralis::cli
