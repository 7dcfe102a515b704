// Putting a restore point back, as the editor and vandralis-save both do: what each point would
// change, a damaged point listed and never restored, and the restore under one lock from the
// read to the replace.
#include "savegame/restore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "fault_hook.h"
#include "safefile/file_io.h"
#include "safefile/native_file.h"
#include "safefile/script_lock.h"
#include "savegame/savegame_moves.h"
#include "support.h"

using namespace vandralis;
using namespace vandralis::test;
namespace fs = std::filesystem;

namespace {

class Restore : public ::testing::Test {
protected:
    TempDir dir;
    fs::path script = dir / "Slot3.n";
    RestorePoints store{dir / "points"};
    std::string original = read_bytes(data_file("script/realistic.n"));

    void SetUp() override { write_bytes(script, original); }

    // Replaces the script through the save path, keeping a point of what it held.
    void replace_with(const std::string& text)
    {
        ScriptEdit edit(script);
        edit.keep_restore_points(&store);
        ASSERT_TRUE(edit.open());
        ASSERT_TRUE(edit.replace(text, std::nullopt, RestoreTrigger::Set));
    }
    RestorePreview preview()
    {
        RestorePreview p;
        const ScriptResult r = preview_restore(store, script, p);
        EXPECT_TRUE(r) << r.message();
        return p;
    }
};

std::string with_energy(std::string text, const std::string& energy)
{
    const std::string from = ".setenergy 75.500000";
    text.replace(text.find(from), from.size(), ".setenergy " + energy);
    return text;
}

void flip_last_byte(const fs::path& file)
{
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(-1, std::ios::end);
    const char c = static_cast<char>(f.get());
    f.seekp(-1, std::ios::end);
    f.put(static_cast<char>(c ^ 0x20));
}

TEST_F(Restore, EachPointSaysWhatRestoringItWouldChangeAndADamagedOneIsMarked)
{
    const std::string ninety = with_energy(original, "90.000000");
    replace_with(ninety);                              // point 1 keeps the original
    replace_with(with_energy(original, "60.000000"));  // point 2 keeps 90
    replace_with(ninety);                              // point 3 keeps 60
    flip_last_byte(preview().find(3)->point.file);

    const RestorePreview p = preview();
    ASSERT_TRUE(p.exists);
    ASSERT_EQ(p.points.size(), 3u);
    EXPECT_EQ(p.points[0].point.id, 3u) << "newest first";
    EXPECT_FALSE(p.points[0].point.whole()) << "listed, and marked";
    EXPECT_TRUE(p.points[0].script.empty());
    EXPECT_TRUE(p.points[1].sameAsNow);
    EXPECT_TRUE(p.points[1].changed.none());
    const PointPreview* first = p.find(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->script, original);
    EXPECT_FALSE(first->sameAsNow);
    EXPECT_EQ(first->changed, FieldMask().set(field_index("charEnergy")));
    EXPECT_EQ(p.find(4), nullptr);

    // Never restored, whoever asks.
    const ScriptResult refused = check_restorable(script, 3, p.find(3));
    EXPECT_EQ(refused.code, ScriptResult::Code::ReadFailed);
    EXPECT_NE(refused.reason.find("is a damaged restore point: "), std::string::npos);
    ScriptEdit edit(script);
    edit.keep_restore_points(&store);
    EXPECT_FALSE(restore_point(edit, *p.find(3), std::nullopt).script);
    EXPECT_EQ(read_bytes(script), ninety);
    EXPECT_EQ(check_restorable(script, 9, nullptr).code, ScriptResult::Code::NotFound);
}

// While the point's content is written no other edit of this program comes in; the savegame
// restored over goes to the backup and is a restore point of its own.
TEST_F(Restore, NoOtherEditComesInAndTheRestoreCanBeUndone)
{
    replace_with(with_energy(original, "90.000000"));
    const RestorePreview p = preview();
    ASSERT_EQ(p.points.size(), 1u);

    int creates = 0;
    ScriptResult second;
    FaultHook hook([&](native::Call call, const fs::path& file, bool after) {
        if (call == native::Call::Create && after && file.parent_path() == dir.path() &&
            creates++ == 0) {
            // From another thread: a thread that holds a mutex of Windows may take it again.
            std::thread([&] {
                ScriptLock other;
                second = other.acquire(script, std::chrono::milliseconds(0));
            }).join();
        }
        return 0;
    });
    ScriptEdit edit(script);
    edit.keep_restore_points(&store);
    const RestoreOutcome out = restore_point(edit, p.points[0], backup_path(script));
    ASSERT_TRUE(out.script) << out.script.message();
    EXPECT_GT(creates, 0);
    EXPECT_EQ(second.code, ScriptResult::Code::Locked) << second.message();
    EXPECT_EQ(read_bytes(script), original);
    EXPECT_EQ(read_bytes(backup_path(script)), with_energy(original, "90.000000"));
    // The state restored over is a point of its own: the restore can be undone.
    const RestorePreview after = preview();
    ASSERT_EQ(after.points.size(), 2u);
    EXPECT_EQ(after.points[0].point.trigger, RestoreTrigger::Restore);
}

// Nothing is written, and no point kept, where the savegame holds the point's content already;
// a savegame deleted since is brought back, with its thumbnail.
TEST_F(Restore, AnEqualSavegameIsLeftAloneAndADeletedOneComesBack)
{
    replace_with(with_energy(original, "90.000000"));
    replace_with(original);
    RestorePreview p = preview();
    ASSERT_EQ(p.points.size(), 2u);
    {
        ScriptEdit edit(script);
        edit.keep_restore_points(&store);
        const RestoreOutcome same = restore_point(edit, *p.find(1), std::nullopt);
        EXPECT_TRUE(same.script) << same.script.message();
        EXPECT_TRUE(same.unchanged);
        EXPECT_EQ(preview().points.size(), 2u) << "no point kept for nothing";
    }

    const std::string picture = "BM picture of then";
    ASSERT_TRUE(store.take(script, original, RestoreTrigger::Delete, nullptr, &picture));
    ASSERT_EQ(std::remove(script.string().c_str()), 0);
    p = preview();
    EXPECT_FALSE(p.exists);
    ScriptEdit edit(script);
    edit.keep_restore_points(&store);
    const PointPreview* kept = p.find(3);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->changed.none()) << "nothing to compare with";
    const RestoreOutcome back = restore_point(edit, *kept, backup_path(script));
    ASSERT_TRUE(back.script) << back.script.message();
    EXPECT_TRUE(back.thumbnail) << back.thumbnail.message();
    EXPECT_EQ(read_bytes(script), original);
    EXPECT_EQ(read_bytes(thumbnail_of(script)), picture);
    EXPECT_FALSE(fs::exists(backup_path(script))) << "no backup of a savegame that was not there";
}

}  // namespace
