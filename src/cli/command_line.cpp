#include "cli/command_line.h"

#include <algorithm>

#include "app_info.h"
#include "cli/field_edit.h"
#include "cli/suggest.h"
#include "script/save_values.h"

namespace vandralis::cli {

namespace {

constexpr std::string_view kUsage =
    R"(Usage:
  vandralis-save show FILE
  vandralis-save set [--no-backup] [--no-restore-point] [--dry-run] [--raw] FILE FIELD=VALUE...
  vandralis-save history [--json] FILE
  vandralis-save restore [--no-backup] [--no-restore-point] [--dry-run] FILE ID
  vandralis-save copy [--no-backup] SRC DEST
  vandralis-save swap A B
  vandralis-save delete [--permanently] FILE
  vandralis-save games [--json]
  vandralis-save --help | --version
  vandralis-save COMMAND --help
  vandralis-save help [COMMAND]

Shows and edits the values of a Vandralis savegame script (Run/save/SlotN.n or
Quicksave.n), with the same rules as the editor; copy, swap and delete move whole savegames,
script and thumbnail (SlotN.bmp), between slots and to the trash; games lists the game
folders on this machine.

Exit status: 0 on success; 1 when the file or a value is refused or a file cannot be read or
written (nothing is changed then); 2 for a malformed command line (an unknown command,
option or field, a field given twice, a missing or extra argument).

The messages are in English, for scripts and logs, whatever the editor's language.
)";

// The fields are listed from the field table, so a new field appears here by itself.
std::string show_help()
{
    std::string text = "Usage: vandralis-save show FILE\n\nPrints";
    std::size_t lineStart = text.rfind('\n') + 1;
    auto add = [&](std::string_view words) {
        for (std::size_t at = 0; at < words.size();) {
            const std::size_t end = std::min(words.find(' ', at), words.size());
            const std::string_view word = words.substr(at, end - at);
            if (text.size() - lineStart + 1 + word.size() > 90) {
                text += '\n';
                lineStart = text.size();
            } else {
                text += ' ';
            }
            text += word;
            at = end + 1;
        }
    };
    add("the values of the savegame script FILE as one JSON object: the text fields");
    for (const FieldDef& field : kFields)
        if (field.text)
            add(std::string(field.name) + ",");
    text.pop_back();  // the last comma
    add("(strings, decoded from Windows-1252),");
    for (const FieldDef& field : kFields) {
        if (field.flag)
            add(std::string(field.name) + " (true or false),");
        else if (field.choice) {
            std::string owners = " (-1 none";
            for (std::size_t i = 0; i < std::size(kBackpackOwners); ++i)
                owners += ", " + std::to_string(i) + " " + std::string(kBackpackOwners[i]);
            add(std::string(field.name) + owners + "),");
        }
    }
    add("and lineCount. A field whose line the script lacks shows the editor's starting value. "
        "FILE is never modified.");
    return text + "\n";
}

constexpr std::string_view kSetHelp =
    R"(Usage: vandralis-save set [--no-backup] [--no-restore-point] [--dry-run] [--raw] FILE
                         FIELD=VALUE...

Reads FILE as the editor does, sets the named fields and writes FILE back, after copying it
byte for byte to its backup (the same name with the extension .bak). Only the lines that hold
a changed value are rewritten; every other line is written back exactly as it was read, less
its leading blanks. Every field named must have its line in the script.

Values: charMaxArtefacts takes a whole number (12, -4); the energies, the positions,
timeOfDay and the directions a number with or without decimals (250, 120.5, -123.456789),
the energies and positions written with six decimals; objective any text in UTF-8 that fits
Windows-1252, without a line break or a double quote. charCanFly takes true or false;
charBackpack takes -1, 0, 1 or 2 (-1 leaves the line as it is).

  --no-backup  make no backup copy
  --no-restore-point
               write FILE even where no restore point of it can be kept (a full disk, a
               data folder that cannot be written); without it such a run changes nothing
  --raw        write the values of number fields as given, unchecked, as the editor does
  --dry-run    change nothing; print every line whose content the write would change:
                 N old: <line>      a line as it is and as it would be written
                 N new: <line>
                 N end: <change>    a line whose line break alone would change
                 N lines lose their leading blanks
                 converted: ...     FILE is not in line form and would be converted
               Control characters are shown escaped (\x1b, \t, U+0085); a backslash of
               the line itself is shown doubled (\\).

Options come before FILE. Another run of vandralis-save or the editor saving the same FILE
is waited for, and so is the game while it has FILE open for writing (up to 5 seconds; set
then fails and changes nothing). A FILE the game writes while set runs is left as the game
wrote it, and set fails.
)";

constexpr std::string_view kHistoryHelp =
    R"(Usage: vandralis-save history [--json] FILE

Lists the restore points of the savegame script FILE, newest first: each state this program
kept before it replaced FILE ("save": the editor's Save; "set", "restore", "copy", "swap",
"delete": those commands or the editor's; "convert": the rewrite in line form when a savegame
is opened), and what an interrupted save left that was kept nowhere else ("recovered"). For each: its ID, its local time, what replaced it, and what restoring
it would change compared with FILE now, field by field (charEnergy 100 → 90).

A point whose content no longer matches its checksum, that is cut short, or that is no
regular file (a link, say) is listed as damaged and is never restored. FILE need not exist:
the points of a deleted savegame are listed all the same, and restore brings it back.

  --json  print a JSON array instead, one object a point:
            {"id": 3, "time": "2026-12-13T04:10:02Z", "trigger": "set", "bytes": 5120,
             "whole": true, "damage": "", "changes": {"charEnergy": ["100", "90"]}}
          time in UTC; damage says what is wrong with a point that is not whole; changes
          holds the fields that differ, as [value now, value in the point], the values as
          show prints them (none for a damaged point). No points: [].

The points live in $XDG_DATA_HOME/vandralis-editor/restore-points/ (~/.local/share/... by
default; %LOCALAPPDATA%\vandralis-editor\restore-points\ on Windows): the newest 50 of each
savegame and the first ever kept.
)";

constexpr std::string_view kRestoreHelp =
    R"(Usage: vandralis-save restore [--no-backup] [--no-restore-point] [--dry-run] FILE ID

Writes restore point ID of FILE (see vandralis-save history FILE) back as FILE, as set writes:
under FILE's lock, only if FILE is still as it was read, after copying it to its backup. FILE
as it is now is kept as a restore point first, so a restore can itself be undone. A FILE that
no longer exists is brought back, with its thumbnail where the point holds one. A damaged
point (see history) is never restored.

  --no-backup  make no backup copy
  --no-restore-point
               restore even where no restore point of FILE as it is now can be kept
  --dry-run    change nothing; print what restoring would change, field by field
)";

constexpr std::string_view kGamesHelp =
    R"(Usage: vandralis-save games [--json]

Lists the Vandralis game folders found on this machine, the one with the newest savegame
first, one a line: the folder, a tab, and where it was found ("Steam library
~/.local/share/Steam", "Proton prefix 1234", "Wine prefix ~/.wine", ...). A game folder holds
Run/save with at least one savegame script, Slot1.n to Slot20.n or Quicksave.n; the names are
matched in any case, as Windows programs under Wine see them.

Where it looks: Steam (~/.local/share/Steam, ~/.steam, Flatpak and Snap) and every library
its libraryfolders.vdf names, each library's games (those whose app manifest mentions
Vandralis first) and Proton prefixes; $WINEPREFIX and ~/.wine; the games Lutris installed and
~/Games; Bottles (also Flatpak); Heroic; PlayOnLinux. In a Wine prefix: drive_c, the folders in
it, and Program Files, Program Files (x86), GOG Games and Games two levels deep. On Windows:
Steam, GOG and the installed programs that the registry names, and the same folders on each
fixed drive. Links are followed, but no folder is entered twice.

  --json  print a JSON array instead, one object a folder:
            {"path": "/home/u/.wine/drive_c/GOG Games/Vandralis",
             "source": "Wine prefix ~/.wine", "kind": "wine",
             "saveFolder": "/home/u/.wine/drive_c/GOG Games/Vandralis/run/Save",
             "savegames": 4, "lastSaved": "2026-12-13T04:10:02Z"}
          kind is one of steam, proton, wine, lutris, bottles, heroic, playonlinux, gog,
          installed, drive; lastSaved is the newest script's time in UTC. None found: [].

The exit status is 0 whether or not a folder is found; when none is, a line on stderr says so.
)";

constexpr std::string_view kCopyHelp =
    R"(Usage: vandralis-save copy [--no-backup] SRC DEST

Makes the savegame DEST a copy of the savegame SRC: DEST's script becomes SRC's, byte for
byte, and its thumbnail (the .bmp beside it) SRC's; where SRC has no thumbnail, DEST's own is
removed. DEST need not exist. DEST as it was is kept first as a restore point, with its
thumbnail (see vandralis-save history DEST), and its script in its backup (DEST with the
extension .bak).

Each file is replaced as set replaces FILE: under its lock, only if it is still as it was
read, by a complete new file renamed into place. Refused, with nothing changed: a SRC that
does not exist, a DEST that is SRC (also under another name or through a link), a file
another program keeps locked (the editor or vandralis-save saving it), and one the game is
writing (waited for up to 5 seconds). Should the thumbnail fail once the script is replaced,
the script is put back as it was.

  --no-backup  make no backup copy of DEST's script
)";

constexpr std::string_view kSwapHelp =
    R"(Usage: vandralis-save swap A B

The savegames A and B exchange their scripts and thumbnails. One of them may hold no savegame:
the other then moves to its name. Both are kept first as restore points, each with its
thumbnail (see vandralis-save history); no backup is made. Refused as copy refuses, with
nothing changed; should a later file fail once the first is replaced, the files already
replaced are put back as they were.
)";

constexpr std::string_view kDeleteHelp =
    R"(Usage: vandralis-save delete [--permanently] FILE

Moves the savegame FILE, its script and its thumbnail, to the desktop's trash, where a file
manager can bring it back: on Linux the freedesktop.org trash ($XDG_DATA_HOME/Trash, by
default ~/.local/share/Trash, or for a file on another file system that file system's own,
.Trash-UID at its top), on Windows the Recycle Bin. FILE is kept as a restore point first, so
vandralis-save restore FILE ID brings it back too, with its thumbnail. Its backup (.bak)
stays.

Where FILE's folder has no trash (a file system whose trash cannot be made; on Windows a
network share or a removable drive), delete refuses and changes nothing. A FILE another
program keeps locked or is writing is refused as copy refuses it.

  --permanently  delete FILE and its thumbnail for good instead of moving them to the trash
                 (the restore point is kept all the same)
)";

bool is_help(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// The arguments are UTF-8 (main.cpp makes them so on Windows too). On Windows a path built from
// a plain std::string would read its bytes in the ANSI code page, so say that they are UTF-8.
std::filesystem::path file_argument(const std::string& arg)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(arg.begin(), arg.end()));
#else
    return std::filesystem::path(arg);
#endif
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The options a command takes besides --help and --version.
enum Option : unsigned {
    kNoBackup = 1,
    kDryRun = 2,
    kRaw = 4,
    kJson = 8,
    kNoRestorePoint = 16,
    kPermanently = 32,
};

std::string unknown_option(const std::string& option, const std::string& command)
{
    return "unknown option " + quoted(option) + " for " + command + "; see vandralis-save " +
           command + " --help";
}

// Options of a command up to FILE; "--" ends them, for a FILE whose name begins with "-".
// Returns false on an unknown option.
bool parse_options(const std::vector<std::string>& args, std::size_t& next, unsigned allowed,
                   Invocation& invocation, Invocation::Command help, std::string& error)
{
    const std::string& command = args[0];
    for (; next < args.size() && args[next].starts_with("-") && args[next] != "-"; ++next) {
        const std::string& option = args[next];
        if (option == "--") {
            ++next;
            return true;
        }
        if (is_help(option)) {
            invocation.command = help;
        } else if (option == "--version") {
            invocation.command = Invocation::Command::Version;
        } else if ((allowed & kNoBackup) && option == "--no-backup") {
            invocation.noBackup = true;
        } else if ((allowed & kNoRestorePoint) && option == "--no-restore-point") {
            invocation.noRestorePoint = true;
        } else if ((allowed & kDryRun) && option == "--dry-run") {
            invocation.dryRun = true;
        } else if ((allowed & kRaw) && option == "--raw") {
            invocation.raw = true;
        } else if ((allowed & kJson) && option == "--json") {
            invocation.json = true;
        } else if ((allowed & kPermanently) && option == "--permanently") {
            invocation.permanently = true;
        } else {
            error = unknown_option(option, command);
            return false;
        }
    }
    return true;
}

// A restore point's ID: a positive decimal number.
bool parse_id(const std::string& text, std::uint64_t& id)
{
    if (text.empty() || text.size() > 18)
        return false;
    id = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return id > 0;
}

// The commands, with what their --help asks for.
struct CommandName {
    std::string_view name;
    Invocation::Command help;
};
constexpr CommandName kCommands[] = {
    {"show", Invocation::Command::ShowHelp},       {"set", Invocation::Command::SetHelp},
    {"history", Invocation::Command::HistoryHelp}, {"restore", Invocation::Command::RestoreHelp},
    {"copy", Invocation::Command::CopyHelp},       {"swap", Invocation::Command::SwapHelp},
    {"delete", Invocation::Command::DeleteHelp},   {"games", Invocation::Command::GamesHelp},
};

// An unknown command, with the command it is like where one is.
std::string unknown_command(const std::string& word)
{
    std::vector<std::string_view> names = {"help"};
    for (const CommandName& c : kCommands)
        names.push_back(c.name);
    std::string error = "unknown command " + quoted(word);
    if (const auto like = closest(word, names))
        return error + "; did you mean " + std::string(*like) + "? See vandralis-save --help";
    return error + ". See vandralis-save --help";
}

// `set`'s FIELD=VALUE arguments: each names a field, and none twice.
bool check_field_names(const std::vector<std::string>& assignments, std::string& error)
{
    std::vector<std::string> seen;
    for (const std::string& assignment : assignments) {
        const std::string name = assignment.substr(0, assignment.find('='));
        if (!find_field(name)) {
            error = "field " + name + ": " + unknown_field_text(name) +
                    " See vandralis-save set --help";
            return false;
        }
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            error = "field " + name + " is given twice; give each field once";
            return false;
        }
        seen.push_back(name);
    }
    return true;
}

}  // namespace

std::string_view usage_text() { return kUsage; }
std::string_view show_help_text()
{
    static const std::string text = show_help();
    return text;
}
std::string_view set_help_text() { return kSetHelp; }
std::string_view history_help_text() { return kHistoryHelp; }
std::string_view restore_help_text() { return kRestoreHelp; }
std::string_view games_help_text() { return kGamesHelp; }
std::string_view copy_help_text() { return kCopyHelp; }
std::string_view swap_help_text() { return kSwapHelp; }
std::string_view delete_help_text() { return kDeleteHelp; }
std::string version_text() { return std::string("vandralis-save ") + VANDRALIS_VERSION + "\n"; }

bool parse_command_line(const std::vector<std::string>& args, Invocation& invocation,
                        std::string& error)
{
    invocation = Invocation{};
    if (args.empty())
        return true;
    if (is_help(args[0])) {
        invocation.command = Invocation::Command::Help;
        return true;
    }
    // help, or help COMMAND: that command's --help.
    if (args[0] == "help") {
        if (args.size() > 2) {
            error = "help takes at most one COMMAND; see vandralis-save --help";
            return false;
        }
        invocation.command = Invocation::Command::Help;
        if (args.size() == 1)
            return true;
        for (const CommandName& c : kCommands)
            if (args[1] == c.name) {
                invocation.command = c.help;
                return true;
            }
        error = unknown_command(args[1]);
        return false;
    }
    if (args[0] == "--version") {
        invocation.command = Invocation::Command::Version;
        return true;
    }

    const std::string& command = args[0];
    std::size_t next = 1;
    using Command = Invocation::Command;
    // show FILE and history FILE: options, then exactly one FILE.
    if (command == "show" || command == "history") {
        const bool show = command == "show";
        invocation.command = show ? Command::Show : Command::History;
        if (!parse_options(args, next, show ? 0u : kJson, invocation,
                           show ? Command::ShowHelp : Command::HistoryHelp, error))
            return false;
        if (invocation.command != (show ? Command::Show : Command::History))
            return true;
        if (args.size() - next != 1) {
            error = command + " takes exactly one FILE; see vandralis-save " + command + " --help";
            return false;
        }
        invocation.file = file_argument(args[next]);
        return true;
    }
    if (command == "restore") {
        invocation.command = Command::Restore;
        if (!parse_options(args, next, kNoBackup | kNoRestorePoint | kDryRun, invocation,
                           Command::RestoreHelp, error))
            return false;
        if (invocation.command != Command::Restore)
            return true;
        if (args.size() - next != 2) {
            error = "restore takes a FILE and the ID of one of its restore points; see "
                    "vandralis-save restore --help";
            return false;
        }
        invocation.file = file_argument(args[next]);
        if (!parse_id(args[next + 1], invocation.id)) {
            error = quoted(args[next + 1]) + " is no restore point's ID (a number such as 3); see "
                                             "vandralis-save history FILE";
            return false;
        }
        return true;
    }
    if (command == "games") {
        invocation.command = Command::Games;
        if (!parse_options(args, next, kJson, invocation, Command::GamesHelp, error))
            return false;
        if (invocation.command == Command::Games && next != args.size()) {
            error = "games takes no FILE; see vandralis-save games --help";
            return false;
        }
        return true;
    }
    // copy SRC DEST and swap A B: options, then exactly two savegames.
    if (command == "copy" || command == "swap") {
        const bool copy = command == "copy";
        const Command self = copy ? Command::Copy : Command::Swap;
        invocation.command = self;
        if (!parse_options(args, next, copy ? kNoBackup : 0u, invocation,
                           copy ? Command::CopyHelp : Command::SwapHelp, error))
            return false;
        if (invocation.command != self)
            return true;
        if (args.size() - next != 2) {
            error = copy ? "copy takes a SRC and a DEST; see vandralis-save copy --help"
                         : "swap takes two savegames, A and B; see vandralis-save swap --help";
            return false;
        }
        invocation.file = file_argument(args[next]);
        invocation.other = file_argument(args[next + 1]);
        return true;
    }
    if (command == "delete") {
        invocation.command = Command::Delete;
        if (!parse_options(args, next, kPermanently, invocation, Command::DeleteHelp, error))
            return false;
        if (invocation.command != Command::Delete)
            return true;
        if (args.size() - next != 1) {
            error = "delete takes exactly one FILE; see vandralis-save delete --help";
            return false;
        }
        invocation.file = file_argument(args[next]);
        return true;
    }
    if (command != "set") {
        error = unknown_command(command);
        return false;
    }

    invocation.command = Command::Set;
    if (!parse_options(args, next, kNoBackup | kNoRestorePoint | kDryRun | kRaw, invocation,
                       Command::SetHelp, error))
        return false;
    if (invocation.command != Command::Set)
        return true;
    if (next >= args.size()) {
        error = "set needs a FILE and at least one FIELD=VALUE; see vandralis-save set --help";
        return false;
    }
    invocation.file = file_argument(args[next++]);
    if (next >= args.size()) {
        error = "set needs at least one FIELD=VALUE after the file; see vandralis-save set --help";
        return false;
    }
    for (; next < args.size(); ++next) {
        const std::string& arg = args[next];
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos && arg.starts_with("-")) {
            error = "option " + quoted(arg) + " after FILE; options come before FILE";
            return false;
        }
        if (eq == std::string::npos) {
            error = quoted(arg) + " is not FIELD=VALUE; see vandralis-save set --help";
            return false;
        }
        if (eq == 0) {
            error = quoted(arg) + " has no field name before \"=\"; see vandralis-save set --help";
            return false;
        }
        invocation.assignments.push_back(arg);
    }
    return check_field_names(invocation.assignments, error);
}

}  // namespace vandralis::cli
