#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "game/map/BlockPalette.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "ui/construction/LevelEditor.hpp"
#include "ui/construction/LevelShelf.hpp"

namespace mirello {
namespace {

// More than a hundred changes come back one by one, in order, and go forward again; the history
// keeps its last 200 steps.
TEST(LevelEditor, UndoAndRedoGoBackOverMoreThanAHundredSteps) {
    LevelEditor editor;
    std::vector<LevelGrid> states{editor.grid()};
    for (int i = 0; i < 150; ++i) {
        const int x = i % 26, y = 4 + i / 26;
        ASSERT_TRUE(editor.Paint(x, y, i % 2 ? block::kSteel : block::kBrick)) << i;
        states.push_back(editor.grid());
    }
    EXPECT_EQ(editor.undoDepth(), 150u);
    for (int i = 149; i >= 0; --i) {
        ASSERT_TRUE(editor.Undo());
        ASSERT_EQ(editor.grid(), states[static_cast<size_t>(i)]) << i;
    }
    EXPECT_FALSE(editor.Undo());
    for (int i = 1; i <= 150; ++i) {
        ASSERT_TRUE(editor.Redo());
        ASSERT_EQ(editor.grid(), states[static_cast<size_t>(i)]) << i;
    }
    // A new change after an undo drops what could be redone.
    editor.Undo();
    editor.Paint(25, 25, block::kWater);
    EXPECT_FALSE(editor.Redo());
    for (int i = 0; i < 300; ++i) editor.Paint(i % 26, 10 + (i / 26) % 10, i % 2 ? block::kForest : block::kWater);
    EXPECT_EQ(editor.undoDepth(), LevelEditor::kUndoSteps);
}

// The base and its wall stay whatever is painted, filled or cleared over them; a paint that
// changes nothing is no undo step.
TEST(LevelEditor, TheBaseAndItsWallCannotBePaintedOver) {
    LevelEditor editor;
    const LevelGrid bare = editor.grid();
    for (auto [x, y] : {std::pair{12, 0}, {13, 1}, {11, 2}, {14, 0}}) EXPECT_FALSE(editor.Paint(x, y, block::kSteel));
    EXPECT_FALSE(editor.Paint(0, 0, block::kEmpty));
    EXPECT_EQ(editor.undoDepth(), 0u);
    ASSERT_TRUE(editor.FillRect(10, 0, 15, 3, block::kWater));
    EXPECT_EQ(editor.undoDepth(), 1u);
    for (int y = 0; y <= 3; ++y)
        for (int x = 10; x <= 15; ++x)
            EXPECT_EQ(editor.At(x, y), LevelEditor::IsFixed(x, y) ? bare[y][x] : block::kWater) << x << "," << y;
    EXPECT_TRUE(editor.Clear());
    EXPECT_EQ(editor.grid(), bare);
}

// The roster keeps twenty tanks: a kind grows only by taking from another.
TEST(LevelEditor, TheRosterStaysTwentyTanks) {
    LevelEditor editor;
    for (int i = 0; i < 30; ++i) editor.MoreOf(3);
    EXPECT_EQ(editor.CountOf(3), 20);
    EXPECT_FALSE(editor.MoreOf(3));
    EXPECT_TRUE(editor.MoreOf(0));
    EXPECT_EQ(editor.CountOf(0) + editor.CountOf(3), 20);
}

// A level's name never reaches outside the levels folder.
TEST(LevelShelf, NamesStayInsideTheFolder) {
    struct Case {
        const char* name;
        bool good;
    } cases[] = {{"castle", true},       {"Fort 2", true}, {"a-b_c", true},       {"", false},
                 {"../settings", false}, {"a/b", false},   {".hidden", false},    {" lead", false},
                 {"trail ", false},      {"x\\y", false},  {"name\nline", false}, {"aaaaaaaaaaaaaaaaaaaaaaaaa", false}};
    for (const Case& c : cases) EXPECT_EQ(LevelShelf::IsGoodName(c.name), c.good) << c.name;

    const auto folder = std::filesystem::temp_directory_path() / ("mirello-shelf-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    ServiceConfig::SetDataFolder(folder);
    const auto saved = LevelShelf::Save("../escape", BareLevel(), {});
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.error(), "not a name for a level");
    EXPECT_FALSE(std::filesystem::exists(folder / "escape.png"));
    const auto renamed = LevelShelf::Rename("missing", "../out");
    EXPECT_FALSE(renamed);
    EXPECT_EQ(renamed.error(), "not a name for a level");
    ServiceConfig::SetDataFolder({});
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace mirello
