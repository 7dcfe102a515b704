#include <ostream>

#include "cli/commands.h"

namespace vandralis::cli {

void report_failure(std::ostream& err, std::string_view message) {
    std::string line = "vandralis-save: ";
    for (const char c : message) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += c;
        }
    }
    err << line << '\n' << std::flush;
}

}  // namespace vandralis::cli
