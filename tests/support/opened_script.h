#pragma once

// A savegame fixture copied into a fresh folder and read as the editor reads a picked slot:
// the file, its bytes as copied, the edit that holds it, and the values and lines read. The
// tests of the reader, the writer, the save path and the restore points start from it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "safefile/point_keeper.h"
#include "safefile/script_edit.h"
#include "savegame/savegame_io.h"
#include "support.h"

namespace vandralis::test {

struct OpenedScript {
    // Open now, or Later for a test that puts files beside the script first (an earlier
    // backup, a leftover) and then calls open().
    enum class Opening { Now, Later };

    TempDir dir;
    std::filesystem::path script;
    std::string original;
    ScriptEdit edit;
    SaveValues values;
    SaveValues asRead;  // the values as the reader gave them
    SaveLines lines;

    // `fixture` below tests/data/script, copied to `name`; with `points`, every replace keeps
    // a restore point there.
    explicit OpenedScript(std::string_view fixture = "realistic.n",
                          std::string_view name = "Slot1.n", const PointKeeper* points = nullptr,
                          Opening opening = Opening::Now)
        : script(dir / name), original(data_bytes("script/" + std::string(fixture))), edit(script)
    {
        write_bytes(script, original);
        edit.keep_restore_points(points);
        if (opening == Opening::Now)
            open();
    }

    void open()
    {
        EXPECT_TRUE(open_save(edit, values, lines)) << script;
        asRead = values;
    }

    // Writes the edited values as the editor's Save does, with or without a backup.
    ScriptResult save(const std::optional<std::filesystem::path>& backup)
    {
        return Save_save(edit, values, asRead, lines, backup);
    }
};

}  // namespace vandralis::test
