/*
 * Exercises the checks on level grids, picture colours and captions, mostly by taking an
 * acceptable input, changing it in one way and searching the returned problems for a piece of the
 * expected message. Table-driven tests build a fresh grid or picture for each case, so no edit
 * leaks into the next. Grids are indexed [y][x] with row 0 at the bottom, and pictures are read in
 * the same orientation through a PixelAt function, so a message's column and row match the indices
 * used here. The final test checks the palette that the conversions between codes and colours rely
 * on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/map/BlockPalette.hpp"
#include "levels/LevelValidator.hpp"

namespace mirello {
namespace {

using namespace block;

// The least sound level: an open field, the base in its ring, three spawn points on top.
LevelGrid SoundLevel() {
    // Rows and columns both run from 0 to 25; the edits below index straight into the vectors, so
    // they must stay in that range.
    LevelGrid g(26, std::vector<int32_t>(26, kEmpty));
    // The ring is open at the bottom, where the field ends: row 2 is its top, columns 11 and 14
    // are its sides, and the 2 x 2 base fills columns 12 and 13.
    for (int x = 11; x <= 14; ++x) g[2][x] = kBaseWall;
    for (int y = 0; y <= 1; ++y) {
        g[y][11] = kBaseWall;
        g[y][14] = kBaseWall;
        g[y][12] = kBase;
        g[y][13] = kBase;
    }
    // A spawn mark is the top left cell of a tank two cells wide and high. The mark at column 24
    // therefore covers columns 24 and 25, the last place that fits.
    g[25][0] = kSpawn;
    g[25][12] = kSpawn;
    g[25][24] = kSpawn;
    return g;
}

// Both ends are included, and the defaults fill the whole width of the field.
void Row(LevelGrid& g, int y, int32_t code, int from = 0, int to = 25) {
    for (int x = from; x <= to; ++x) g[y][x] = code;
}

// A substring is enough, so the tests depend neither on the full wording nor on the order of the
// problems. An empty list matches nothing.
bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const std::string& p : problems)
        if (p.find(text) != std::string::npos) return true;
    return false;
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    return all;
}

TEST(LevelValidator, SoundLevelsPass) {
    struct Case {
        const char* name;
        std::function<void(LevelGrid&)> edit;
    } cases[] = {
        {"open field", [](LevelGrid&) {}},
        // A tank shoots through brick and drives over forest and escalators.
        {"brick across the field", [](LevelGrid& g) { Row(g, 12, kBrick); }},
        {"forest across the field", [](LevelGrid& g) { Row(g, 12, kForest); }},
        {"escalators across the field", [](LevelGrid& g) { Row(g, 12, kEscalator); }},
        {"steel wall with a two-cell gap",
         [](LevelGrid& g) {
             Row(g, 12, kSteel);
             // Columns 4 and 5 are reopened after the row is filled; in the other order the steel
             // would cover the gap again.
             g[12][4] = g[12][5] = kEmpty;
         }},
        {"spawn points in row 24 over forest",
         [](LevelGrid& g) {
             // The old marks go first so that the level still has three. A tank marked in row 24
             // reaches down to row 23, so the forest lies under the first one, which must be
             // allowed.
             g[25][0] = g[25][12] = g[25][24] = kEmpty;
             g[24][2] = g[24][10] = g[24][20] = kSpawn;
             g[23][2] = g[23][3] = kForest;
         }},
        {"water with a bridge wide enough",
         [](LevelGrid& g) {
             Row(g, 10, kWater);
             Row(g, 11, kWater);
             // The bridge uses the same two columns in both water rows, so a 2 x 2 tank can cross
             // without shifting sideways.
             g[10][20] = g[10][21] = g[11][20] = g[11][21] = kEmpty;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelGrid g = SoundLevel();
        c.edit(g);
        auto problems = ValidateLevel(g);
        EXPECT_TRUE(problems.empty()) << Joined(problems);
    }
}

// One edit may break several rules at once: steel across row 12 cuts off all three spawn points.
// The check therefore asks for the expected message among the problems and does not count them.
TEST(LevelValidator, EachBrokenRuleIsReported) {
    struct Case {
        const char* name;
        std::function<void(LevelGrid&)> edit;
        const char* expected;
    } cases[] = {
        {"base cell emptied", [](LevelGrid& g) { g[1][13] = kEmpty; }, "column 13, row 1: the base is missing"},
        {"ring cell turned to brick", [](LevelGrid& g) { g[2][11] = kBrick; },
         "column 11, row 2: the base wall is missing"},
        {"ring side cell emptied", [](LevelGrid& g) { g[0][14] = kEmpty; },
         "column 14, row 0: the base wall is missing"},
        {"stray base wall", [](LevelGrid& g) { g[6][3] = kBaseWall; }, "column 3, row 6: base wall away"},
        {"second base", [](LevelGrid& g) { g[10][20] = kBase; }, "column 20, row 10: base outside"},
        {"start cell blocked", [](LevelGrid& g) { g[0][9] = kBrick; }, "column 9, row 0: the player's start"},
        {"start cell forested", [](LevelGrid& g) { g[1][8] = kForest; }, "column 8, row 1: the player's start"},
        {"only two spawn points", [](LevelGrid& g) { g[25][24] = kEmpty; }, "only 2 spawn points"},
        {"spawn point too low",
         [](LevelGrid& g) {
             // The mark is moved, not added, so the level keeps three spawn points and the count
             // rule is not what fails.
             g[25][12] = kEmpty;
             g[23][12] = kSpawn;
         },
         "column 12, row 23 is below the top two rows"},
        {"spawn point in the last column",
         [](LevelGrid& g) {
             g[25][24] = kEmpty;
             // A tank marked here would need column 26, which does not exist.
             g[25][25] = kSpawn;
         },
         "column 25, row 25 leaves no room"},
        {"spawn tank on steel", [](LevelGrid& g) { g[24][1] = kSteel; }, "would stand on column 1, row 24"},
        {"spawn tank on brick", [](LevelGrid& g) { g[24][13] = kBrick; }, "would stand on column 13, row 24"},
        {"spawn tank on water", [](LevelGrid& g) { g[25][25] = kWater; }, "would stand on column 25, row 25"},
        {"spawn points overlap without sharing an anchor",
         [](LevelGrid& g) {
             // The marks differ but the tanks collide: the one at column 1, row 25 covers columns
             // 1 and 2 in rows 24 and 25, the one at column 0, row 24 covers columns 0 and 1 in
             // rows 23 and 24. They share column 1, row 24.
             g[25][0] = kEmpty;
             g[25][1] = kSpawn;
             g[24][0] = kSpawn;
         },
         "overlap"},
        {"unknown code", [](LevelGrid& g) { g[7][7] = 4; }, "column 7, row 7: unknown code 4"},
        {"steel across the field", [](LevelGrid& g) { Row(g, 12, kSteel); }, "column 0, row 25 has no route"},
        {"water across the field", [](LevelGrid& g) { Row(g, 12, kWater); }, "column 12, row 25 has no route"},
        // One free cell is not enough for a tank two cells wide.
        {"steel wall with a one-cell gap",
         [](LevelGrid& g) {
             Row(g, 12, kSteel);
             g[12][4] = kEmpty;
         },
         "column 24, row 25 has no route"},
        // Two cells free but offset by one row from each other leave no 2 x 2 passage.
        {"staggered gap in a double wall",
         [](LevelGrid& g) {
             Row(g, 12, kSteel);
             Row(g, 13, kSteel);
             // Row 12 is open at columns 4 and 5, row 13 at 5 and 6. Column 5 alone is open in
             // both, one cell short of a tank's width.
             g[12][4] = g[12][5] = kEmpty;
             g[13][5] = g[13][6] = kEmpty;
         },
         "column 0, row 25 has no route"},
        {"start boxed in by steel",
         [](LevelGrid& g) {
             // Row 2 closes the top and columns 7 and 10 the sides of the 2 x 2 start area at
             // columns 8 and 9. The start cells themselves stay empty, so it is the route that
             // fails and not the start rule.
             Row(g, 2, kSteel, 6, 10);
             g[0][7] = g[1][7] = g[0][10] = g[1][10] = kSteel;
         },
         "has no route to the base approach (8, 1)"},
        {"spawn point walled in",
         [](LevelGrid& g) {
             // The pocket leaves columns 12 and 13 of rows 24 and 25 free, just enough for the
             // tank to stand but not to leave.
             g[25][14] = g[24][14] = kSteel;
             g[25][11] = g[24][11] = kSteel;
             Row(g, 23, kSteel, 11, 14);
         },
         "column 12, row 25 has no route"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelGrid g = SoundLevel();
        c.edit(g);
        auto problems = ValidateLevel(g);
        EXPECT_TRUE(Mentions(problems, c.expected)) << "expected \"" << c.expected << "\" in:\n" << Joined(problems);
    }
}

// Routes are judged per spawn point: the other two marks can still reach the base, so exactly one
// problem may come back.
TEST(LevelValidator, SealingOneSpawnPointNamesOnlyThatOne) {
    LevelGrid g = SoundLevel();
    // A steel pocket around the right-hand spawn point only.
    for (int y = 22; y <= 25; ++y) g[y][23] = kSteel;
    // Together with the right edge of the field this closes a pocket of columns 24 and 25, rows 23
    // to 25. The tank's own cells stay empty, which keeps the message about standing on a blocked
    // cell out of the result.
    Row(g, 22, kSteel, 23, 25);
    auto problems = ValidateLevel(g);
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_TRUE(Mentions(problems, "column 24, row 25 has no route")) << Joined(problems);
}

// Indexing a vector past its end is undefined, so the row count and the row lengths have to be
// settled before cells are looked up by position.
TEST(LevelValidator, MisshapenFieldsAreReportedNotRead) {
    struct Case {
        const char* name;
        LevelGrid grid;
        const char* expected;
    } cases[] = {
        {"too few rows", LevelGrid(25, std::vector<int32_t>(26, kEmpty)), "25 rows, not 26"},
        {"no rows", LevelGrid{}, "0 rows, not 26"},
        {"one long row",
         [] {
             LevelGrid g = SoundLevel();
             g[5].push_back(kEmpty);
             return g;
         }(),
         "row 5 has 27 columns"},
        {"one short row",
         [] {
             LevelGrid g = SoundLevel();
             // The first three cells survive, including the spawn mark at column 0; the other 23
             // are dropped.
             g[25].resize(3);
             return g;
         }(),
         "row 25 has 3 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto problems = ValidateLevel(c.grid);
        EXPECT_TRUE(Mentions(problems, c.expected)) << Joined(problems);
    }
}

// Pixels as the game reads them: x from the left, y from the bottom.
struct Pixels {
    // Must agree with the size of data, because the index is computed from width without a range
    // check.
    int width = 26, height = 26;
    std::vector<Color32> data = std::vector<Color32>(26 * 26, FindBlockByCode(kEmpty)->colour);
    // With the default width, (3, 4) is element 4 * 26 + 3 = 107.
    Color32& at(int x, int y) { return data[y * width + x]; }
    // The returned function holds a pointer to this object, so the object has to outlive it.
    // Changes made through at() afterwards are seen by the reader.
    PixelAt reader() const {
        return [this](int x, int y) { return data[y * width + x]; };
    }
};

// Expects a 26 x 26 grid made of palette codes, since the looked-up block is dereferenced without
// a null check.
Pixels PixelsOf(const LevelGrid& g) {
    Pixels p;
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 26; ++x) p.at(x, y) = FindBlockByCode(g[y][x])->colour;
    return p;
}

TEST(LevelValidator, ColoursMustBeOpaquePaletteColours) {
    const Color32 brick = FindBlockByCode(kBrick)->colour;
    struct Case {
        const char* name;
        Color32 pixel;
        const char* expected;  // nullptr: no problem
    } cases[] = {
        {"every palette colour", brick, nullptr},
        {"brick at half alpha",
         {brick.r, brick.g, brick.b, 128},
         "pixel (3, 4): colour 186, 88, 52, 128 is not opaque"},
        {"brick off by one in blue",
         {brick.r, brick.g, static_cast<uint8_t>(brick.b + 1), 255},
         "pixel (3, 4): colour 186, 88, 53, 255 is not a palette"},
        {"black", {0, 0, 0, 255}, "is not a palette colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels p;
        // Row 10 carries one pixel of each palette colour, starting at column 0. In the case with
        // no expected message, none of them may be reported.
        for (size_t i = 0; i < kBlockPalette.size(); ++i) p.at(static_cast<int>(i), 10) = kBlockPalette[i].colour;
        p.at(3, 4) = c.pixel;
        auto problems = ValidateColours(p.width, p.height, p.reader());
        if (c.expected)
            EXPECT_TRUE(Mentions(problems, c.expected)) << Joined(problems);
        else
            EXPECT_TRUE(problems.empty()) << Joined(problems);
    }
}

// All 676 pixels are wrong, and the message about 668 more leaves eight to be reported one by one.
TEST(LevelValidator, AForeignPictureIsSummarisedNotListed) {
    Pixels p;
    for (Color32& c : p.data) c = {1, 2, 3, 255};
    auto problems = ValidateColours(p.width, p.height, p.reader());
    ASSERT_FALSE(problems.empty());
    EXPECT_LT(problems.size(), 20u);
    EXPECT_TRUE(Mentions(problems, "and 668 more pixels")) << Joined(problems);
}

TEST(LevelValidator, PicturesAreReadThroughThePalette) {
    LevelGrid sound = SoundLevel();
    // The two blocks sit off the diagonal, so swapping x and y or turning the rows upside down
    // would break the round trip.
    sound[12][3] = kForest;
    sound[7][20] = kWater;
    Pixels p = PixelsOf(sound);
    EXPECT_EQ(CodesOfPicture(p.width, p.height, p.reader()), sound);
    EXPECT_TRUE(ValidatePicture(p.width, p.height, p.reader()).empty());

    // The game ignores alpha and reads an unknown colour as empty; the picture check does not.
    p.at(3, 12).a = 0;
    p.at(20, 7) = {9, 9, 9, 255};
    LevelGrid read = CodesOfPicture(p.width, p.height, p.reader());
    EXPECT_EQ(read[12][3], kForest);
    EXPECT_EQ(read[7][20], kEmpty);
    auto problems = ValidatePicture(p.width, p.height, p.reader());
    EXPECT_TRUE(Mentions(problems, "pixel (3, 12)")) << Joined(problems);
    EXPECT_TRUE(Mentions(problems, "pixel (20, 7)")) << Joined(problems);

    // A level rule broken in the picture comes through as well.
    Pixels walled = PixelsOf(sound);
    // The picture is rebuilt from the sound grid, without the two spoiled pixels, so the wall is
    // the one thing wrong with it.
    for (int x = 0; x < 26; ++x) walled.at(x, 12) = FindBlockByCode(kSteel)->colour;
    EXPECT_TRUE(Mentions(ValidatePicture(26, 26, walled.reader()), "has no route"));
}

// A single brick on an empty field passes, so a caption needs no base, ring or spawn points; those
// marks are refused instead.
TEST(LevelValidator, CaptionsAreLetteringOnly) {
    struct Case {
        const char* name;
        int width, height;
        int32_t code;  // drawn at (5, 5)
        const char* expected;
    } cases[] = {
        {"brick letters", 26, 26, kBrick, nullptr},
        {"steel letters", 26, 26, kSteel, nullptr},
        {"a spawn point", 26, 26, kSpawn, "pixel (5, 5): enemy spawn in a caption"},
        {"a base", 26, 26, kBase, "pixel (5, 5): base in a caption"},
        {"too narrow", 20, 26, kBrick, "picture is 20 x 26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels p;
        p.width = c.width;
        p.height = c.height;
        // Resized before the pixel is placed, because the position depends on the width: (5, 5) is
        // element 105 in a picture 20 wide and 135 in one 26 wide.
        p.data.assign(c.width * c.height, FindBlockByCode(kEmpty)->colour);
        p.at(5, 5) = FindBlockByCode(c.code)->colour;
        auto problems = ValidateCaption(p.width, p.height, p.reader());
        if (c.expected)
            EXPECT_TRUE(Mentions(problems, c.expected)) << Joined(problems);
        else
            EXPECT_TRUE(problems.empty()) << Joined(problems);
    }
}

TEST(BlockPalette, ColoursSymbolsAndCodesAreUnique) {
    for (size_t i = 0; i < kBlockPalette.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a block with itself.
        for (size_t j = i + 1; j < kBlockPalette.size(); ++j) {
            SCOPED_TRACE(std::string(kBlockPalette[i].name) + " / " + std::string(kBlockPalette[j].name));
            EXPECT_NE(kBlockPalette[i].code, kBlockPalette[j].code);
            EXPECT_NE(kBlockPalette[i].symbol, kBlockPalette[j].symbol);
            EXPECT_FALSE(kBlockPalette[i].colour == kBlockPalette[j].colour);
        }
        EXPECT_EQ(kBlockPalette[i].colour.a, 255) << kBlockPalette[i].name;
        // The lookup from colour to code has to lead back to the same entry, which two blocks
        // sharing a colour would make impossible.
        EXPECT_EQ(CodeOfPixel(kBlockPalette[i].colour), kBlockPalette[i].code);
    }
}

}  // namespace
}  // namespace mirello
