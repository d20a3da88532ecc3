/*
 * Tests how a level number becomes a grid of block codes. The number is shifted by the current
 * world to a picture number, that picture is read from the Levels directory, and each pixel's
 * colour is looked up in the loader's block entries. A picture that cannot be used gives an empty
 * grid and an error line, so callers have to handle an empty grid. The world is static state in
 * GameLevelProgress; tests that use level numbers directly as file names need it to add no offset.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/MapFixture.hpp"
#include "game/map/LevelData.hpp"

namespace mirello {
using testing::MapTest;

namespace {
// These are opaque because an entry whose alpha is not 255 never matches a pixel.
constexpr Color32 kRed{200, 80, 40, 255};
constexpr Color32 kGrey{160, 160, 170, 255};
constexpr Color32 kPink{220, 60, 190, 255};
}  // namespace

TEST_F(MapTest, ColourToCode) {
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    // Codes 1 and 11 share a colour, so the order of the entries decides between them; code 4 has
    // alpha 0 and must stay unmatched by opaque and transparent pixels alike.
    loader->blocks = {Entry(1, kRed), Entry(2, kGrey), Entry(11, kRed), Entry(4, {1, 2, 3, 0})};
    struct Case {
        Color32 pixel;
        int32_t code;
    } cases[] = {
        {kRed, 1},               // the first entry with a colour wins over a later one
        {{200, 80, 40, 0}, 1},   // a fully transparent pixel still matches
        {{200, 80, 40, 17}, 1},  // the pixel's alpha never matters
        {kGrey, 2},
        {{160, 160, 171, 255}, 0},  // one channel off: no entry, empty cell
        {{1, 2, 3, 255}, 0},        // an entry whose own alpha is not 255 never matches
        {{1, 2, 3, 0}, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(loader->ConvertColorIdToMapId(c.pixel), c.code)
            << int(c.pixel.r) << "," << int(c.pixel.g) << "," << int(c.pixel.b) << "," << int(c.pixel.a);
}

TEST_F(MapTest, TemplateByCodeIsTheFirstEntry) {
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    auto first = Entry(1, kRed), second = Entry(1, kGrey);
    loader->blocks = {first, second};
    // Compares addresses, since both entries carry code 1 and only identity shows which one was
    // returned.
    EXPECT_EQ(loader->GetSpawnableObjectByMapId(1), first.get());
    EXPECT_EQ(loader->GetSpawnableObjectByMapId(6), nullptr);
}

TEST_F(MapTest, WorldOffsetOfPictureNumbers) {
    // Worlds "1" to "5" add 35 pictures for each world before them: level 1 of world "3" is 1 + 2
    // * 35 = 71. Other strings add nothing, and the level itself is not limited, so 999 in world
    // "2" gives 1034.
    struct Case {
        std::optional<std::string> world;
        int32_t level, picture;
    } cases[] = {
        {"1", 7, 7},          {"2", 7, 42}, {"3", 1, 71}, {"4", 35, 140},
        {"5", 35, 175},       {"0", 7, 7},                                   // just after a lost game: no offset
        {std::nullopt, 7, 7},                                                // before any world was chosen
        {"", 7, 7},           {"6", 7, 7},  {"12", 7, 7}, {"2", 999, 1034},  // captions take the offset too
        {"5", 1000, 1140},
    };
    for (auto& c : cases) {
        GameLevelProgress::currWorld = c.world;
        EXPECT_EQ(Loader::PictureNumber(c.level), c.picture) << c.world.value_or("(none)") << " " << c.level;
    }
}

TEST_F(MapTest, PictureRowsCountFromTheBottom) {
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    loader->blocks = {Entry(1, kRed), Entry(3, kPink)};
    SaveLevel(40, Field({"E..",  // row 1
                         "#.#"},
                        {{'#', kRed}, {'E', kPink}}));
    // Level 5 of world "2" is picture 5 + 35 = 40, the one saved above.
    GameLevelProgress::currWorld = "2";
    Grid g = loader->GetLevelMap(5);
    EXPECT_EQ(g, Padded({{1, 0, 1}, {3, 0, 0}}));
    Grid again = loader->GetLevelMap(5);
    // Spoils a cell that holds 1; a grid shared between calls would show the 9 in the next load.
    again.Set(0, 0, 9);
    EXPECT_EQ(loader->GetLevelMap(5).At(0, 0), 1) << "each call returns its own grid";
}

TEST_F(MapTest, MissingOrDamagedPictureIsAnEmptyFieldWithAnErrorLine) {
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    loader->blocks = {Entry(1, kRed)};
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read. Nothing is written here for level 9, which is the missing picture.
    std::ofstream(root / "Levels" / "8.png") << "not a picture at all";
    for (int level : {8, 9}) {
        // A fresh capture for each level keeps the error of one from satisfying the check for the
        // other.
        LogCapture log;
        Grid g = loader->GetLevelMap(level);
        EXPECT_TRUE(g.empty());
        EXPECT_TRUE(log.Contains("Levels/" + std::to_string(level), LogLevel::Error));
    }
}

TEST_F(MapTest, OnlyABattlefieldSizedPictureIsRead) {
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    loader->blocks = {Entry(1, kRed)};
    struct Case {
        int width, height;
    } cases[] = {{26, 26}, {25, 26}, {26, 25}, {27, 26}, {26, 27}, {1, 1}, {52, 52}, {2048, 1}};
    // Each case saves and loads under its own number, so none reads the picture of an earlier
    // case.
    for (int level = 1; auto& c : cases) {
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        // Every pixel has a known colour, so only the size can make a load fail, and the accepted
        // picture must give code 1 in all its cells.
        SaveLevel(level,
                  Picture::FromPixels(c.width, c.height, std::vector<Color32>(size_t(c.width) * c.height, kRed)));
        LogCapture log;
        Grid g = loader->GetLevelMap(level);
        if (c.width == 26 && c.height == 26) {
            EXPECT_EQ(g, Grid(26, 26, 1));
            EXPECT_TRUE(log.lines().empty());
        } else {
            EXPECT_TRUE(g.empty()) << size;
            EXPECT_TRUE(
                log.Contains("Levels/" + std::to_string(level) + " is " + size + ", not 26 x 26", LogLevel::Error))
                << size;
        }
        ++level;
    }
}

// An outsized picture is refused by the size its header declares, before any pixel is decoded: this
// one holds nothing but the header, and the refusal still names its size.
TEST_F(MapTest, AnOutsizedPictureIsRefusedFromItsHeader) {
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    // Built from a list of characters because it contains zero bytes, at which a plain string
    // literal would end.
    std::string header = {'\x89', 'P', 'N', 'G',  '\r', '\n', '\x1a', '\n', 0, 0, 0, 13, 'I', 'H', 'D',
                          'R',    0,   0,   0x20, 0,    0,    0,      0x20, 0, 8, 6, 0,  0,   0};
    // Binary mode keeps the newline bytes as they are; text mode may translate them on some
    // platforms and shift what follows.
    std::ofstream(root / "Levels" / "6.png", std::ios::binary) << header;
    LogCapture log;
    EXPECT_TRUE(loader->GetLevelMap(6).empty());
    EXPECT_TRUE(log.Contains("level picture Levels/6 is 8192 x 8192, not 26 x 26", LogLevel::Error));
}

TEST_F(MapTest, AllUnknownColoursGiveZerosOfThePictureSize) {
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    loader->blocks = {Entry(1, kRed)};
    // Converting a picture directly does not demand 26 x 26: four lines of three pixels give four
    // rows and three columns, with cells left at 0 where no entry matches.
    Grid g = loader->ConvertTextureMapToArrayMap(Draw({"xyz", "zyx", "xxx", "yyy"}, {{'x', {9, 9, 9, 255}}}));
    EXPECT_EQ(g, Grid(4, 3));
}

}  // namespace mirello
