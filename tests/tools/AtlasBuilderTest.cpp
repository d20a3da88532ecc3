/*
 * Follows sprite art from text to a packed page: a palette and art files are parsed, sprites are
 * expanded into named frames and animations, and the frames are packed and composed into an image.
 * Small inline drawings pin down the exact results of these steps, and a fixture then sends the
 * project's own art through the same parsing and expansion. Problems are collected in an error
 * list that the caller passes from one stage to the next, so a test looks at that list before it
 * relies on the result. The last test builds nothing itself: it reads an index and an image from
 * the build's asset folder, which must have been written before it runs.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "atlas/Art.hpp"
#include "atlas/Pack.hpp"

namespace mirello::atlas {
namespace {

namespace fs = std::filesystem;

// The colours are chosen so that a wrong pixel is easy to tell: black, red and green are opaque,
// while c has alpha 0x80 = 128 and so shows whether alpha survives parsing and blending.
const char* kPalette =
    "# test colours\n"
    "K 000000 outline\n"
    "a ff0000 red\n"
    "b 00ff00 green\n"
    "c 0000ff80 half blue\n";

// A parse error here is recorded as a failure of the calling test, but the palette is still
// returned and the test goes on.
Palette TestPalette() {
    std::vector<Error> errors;
    Palette p = ParsePalette(kPalette, "palette.txt", errors);
    EXPECT_TRUE(errors.empty());
    return p;
}

// For art that is meant to be valid. Parse errors become test failures in their formatted form;
// errors that show up on expansion are left to the caller, who runs Expand with a list of its own.
ArtSet ParseOk(const std::string& text, const Palette& palette) {
    ArtSet art;
    std::vector<Error> errors;
    ParseArt(text, "ok.art", palette, art, errors);
    for (const auto& e : errors) ADD_FAILURE() << e.Format();
    return art;
}

// Flattens a grid to one line with a slash between rows, so a 2x2 grid of ab over ba gives
// "ab/ba". A failed comparison then prints the drawing, and grids of different shape give
// different strings even when their cells are the same.
std::string Rows(const Grid& g) {
    std::string s;
    for (int y = 0; y < g.height; ++y) {
        if (y) s += '/';
        for (int x = 0; x < g.width; ++x) s += g.At(x, y);
    }
    return s;
}

// The pointer goes into e.frames, so it holds as long as that vector is alive and unchanged. An
// absent name gives null, which tests that expect the frame must check or rule out first.
const Frame* FindFrame(const Expanded& e, const std::string& name) {
    for (const auto& f : e.frames)
        if (f.name == name) return &f;
    return nullptr;
}

// Reads in binary mode so the bytes arrive unchanged. A file that can't be opened gives an empty
// string instead of an error, which callers have to notice themselves.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The dot is a colour without being listed: it is present in every parsed palette here as fully
// transparent, and that is why a line that defines it is refused as reserved.
TEST(AtlasPalette, ReadsColoursAndReportsBadLinesByNumber) {
    std::vector<Error> errors;
    const Palette p = ParsePalette(kPalette, "palette.txt", errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(p.Colour('a'), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(p.Colour('c'), (Rgba{0, 0, 255, 128}));
    EXPECT_EQ(p.Colour('.'), (Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(p.Has('.'));
    EXPECT_FALSE(p.Has('z'));

    struct Case {
        const char* text;
        int line;
        const char* fragment;
    } cases[] = {
        {"a ff0000\na 00ff00\n", 2, "defined twice"},
        {"# c\n\n. 000000\n", 3, "reserved"},
        {"a ff00\n", 1, "bad colour"},
        {"a gg0000\n", 1, "bad colour"},
        {"ab ff0000\n", 1, "expected"},
        {"a\n", 1, "expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Error> errs;
        ParsePalette(c.text, "p.txt", errs);
        // Exactly one error is expected, so a bad line must not be reported twice or set off a
        // follow-up error. The assertion also guards the errs[0] reads below.
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_EQ(errs[0].file, "p.txt");
        EXPECT_EQ(errs[0].line, c.line);
        EXPECT_NE(errs[0].message.find(c.fragment), std::string::npos) << errs[0].message;
    }
}

TEST(AtlasParse, ErrorsNameTheFileAndLine) {
    const Palette palette = TestPalette();
    struct Case {
        const char* text;
        int line;
        const char* fragment;
    } cases[] = {
        {"sprite one\naa\naz\n", 3, "unknown palette character 'z' at column 2"},
        {"sprite one\naaa\naa\n", 3, "ragged row: 2 pixels"},
        {"sprite one\naa\naa\n\nsprite two\nbb\n\nsprite one\nKK\n", 8, "duplicate sprite name 'one'"},
        {"# header\naa\n", 2, "outside a sprite"},
        {"sprit one\naa\n", 1, "unknown directive 'sprit'"},
        {"sprite Big\naa\n", 1, "needs a name"},
        {"sprite one fps=fast\naa\n", 1, "bad sprite option 'fps=fast'"},
        {"sprite one swap=az\naa\n", 1, "unknown palette character 'z' in swap"},
        {"sprite one\naa\naa\n\naaa\naaa\n", 5, "frame is 3x2"},
        {"sprite one\n\nsprite two\nbb\n", 1, "has no pixels"},
        {"sprite one from=nowhere\n", 1, "derives from unknown 'nowhere'"},
        {"sprite one from=two\nsprite two from=one\n", 1, "derives from itself"},
        {"sprite one from=two\naa\nsprite two\nbb\n", 1, "both 'from' and pixels"},
        {"sprite one\naa\nanim walk frames=one,two\n", 3, "unknown sprite 'two'"},
        {"sprite one\naa\naa\n\naa\naa\n\nanim one frames=one_0\n", 8, "duplicate animation name 'one'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ArtSet art;
        std::vector<Error> errors;
        ParseArt(c.text, "bad.art", palette, art, errors);
        // Some mistakes can be seen while reading one line, others only when all sprites are
        // known, such as a sprite derived from one further down. Expansion therefore runs only
        // after a clean parse, and the first error of whichever stage failed is the one compared.
        if (errors.empty()) Expand(art, errors);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "bad.art");
        EXPECT_EQ(errors[0].line, c.line);
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].message;
        // A search that may only match at position 0 is a prefix test: the formatted text must
        // begin with, for example, "bad.art:3: ".
        EXPECT_EQ(errors[0].Format().rfind("bad.art:" + std::to_string(c.line) + ": ", 0), 0u);
    }
}

TEST(AtlasParse, DuplicateAcrossFilesPointsAtTheFirstDefinition) {
    const Palette palette = TestPalette();
    ArtSet art;
    std::vector<Error> errors;
    ParseArt("sprite brick\naa\n", "walls.art", palette, art, errors);
    ParseArt("\n\nsprite brick\nbb\n", "more.art", palette, art, errors);
    ASSERT_TRUE(errors.empty());
    Expand(art, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "more.art");
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_NE(errors[0].message.find("walls.art:1"), std::string::npos) << errors[0].message;
}

TEST(AtlasParse, GridsFramesAndOptions) {
    const Palette palette = TestPalette();
    const ArtSet art = ParseOk(
        "# comments and trailing blanks are ignored\n"
        "sprite blink fps=4 pivot=1,0.5\n"
        "ab  \n"
        "# a comment inside a grid does not end it\n"
        "ba\n"
        "\n"
        "\n"
        "K.\n"
        ".K\n"
        "sprite dark from=blink map=aK,bK\n",
        palette);
    // The derived sprite is stored as a definition of its own that still only names its source;
    // its pixels are not worked out until expansion.
    ASSERT_EQ(art.sprites.size(), 2u);
    const SpriteDef& blink = art.sprites[0];
    EXPECT_EQ(blink.fps, 4);
    ASSERT_TRUE(blink.pivot.has_value());
    EXPECT_EQ(*blink.pivot, (Pivot{1, 0.5}));
    ASSERT_EQ(blink.grids.size(), 2u);
    EXPECT_EQ(Rows(blink.grids[0]), "ab/ba");
    EXPECT_EQ(Rows(blink.grids[1]), "K./.K");
    EXPECT_EQ(blink.gridLines, (std::vector<int>{3, 8}));
    EXPECT_EQ(art.sprites[1].from, "blink");
}

TEST(AtlasRotate, NonSquareGridTurnsClockwise) {
    // 3 wide, 2 high:  abc      da
    //                  dKb  ->  Kb
    //                           bc
    const Grid g = MakeGrid({"abc", "dKb"});
    // Each new row is an old column read from bottom to top: the left column a over d becomes the
    // row da. The sides swap, so a 3x2 grid turns into 2x3, and four turns in all must give back
    // the original.
    const Grid r = RotateClockwise(g);
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(r.height, 3);
    EXPECT_EQ(Rows(r), "da/Kb/bc");
    EXPECT_EQ(Rows(RotateClockwise(r)), "bKd/cba");
    EXPECT_EQ(RotateClockwise(RotateClockwise(RotateClockwise(r))), g);
}

TEST(AtlasRotate, PivotFollowsThePixelUnderIt) {
    // A pivot at the centre of pixel (x, y) counted from the top-left must land on the centre of the
    // pixel that the grid rotation moves that pixel to.
    struct Case {
        int w, h, x, y;
    } cases[] = {{3, 2, 0, 0}, {3, 2, 2, 1}, {5, 1, 3, 0}, {1, 4, 0, 2}, {4, 4, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " pixel " << c.x << "," << c.y);
        std::vector<std::string> rows(c.h, std::string(c.w, '.'));
        rows[c.y][c.x] = 'K';
        const Grid turned = RotateClockwise(MakeGrid(rows));
        int tx = -1, ty = -1;
        for (int y = 0; y < turned.height; ++y)
            for (int x = 0; x < turned.width; ++x)
                if (turned.At(x, y) == 'K') tx = x, ty = y;
        // Pivots are measured from the bottom-left corner while rows count from the top, hence the
        // height minus y. For pixel (0, 0) of a 3x2 grid the pivot is (0.5, 1.5); the pixel moves
        // to (1, 0) in a grid 3 high, so the turned pivot must be (1.5, 2.5).
        const Pivot p = RotatePivotClockwise({c.x + 0.5, c.h - c.y - 0.5}, c.w, c.h);
        EXPECT_DOUBLE_EQ(p.x, tx + 0.5);
        EXPECT_DOUBLE_EQ(p.y, turned.height - ty - 0.5);
    }
}

TEST(AtlasExpand, FacingsAndSwappedFramesGetSystematicNames) {
    const Palette palette = TestPalette();
    const ArtSet art = ParseOk(
        "sprite tank facings swap=ab pivot=0,0 fps=10\n"
        "Ka.\n"
        "bbK\n",
        palette);
    std::vector<Error> errors;
    const Expanded e = Expand(art, errors);
    ASSERT_TRUE(errors.empty());
    // Four facings times two drive frames. The swap option makes the second frame by exchanging a
    // and b, and each of the two is then turned into every facing.
    ASSERT_EQ(e.frames.size(), 8u);
    const Grid up0 = MakeGrid({"Ka.", "bbK"});
    const Grid up1 = MakeGrid({"Kb.", "aaK"});
    // The pivots follow from repeated turns: (0, 0) in the 3x2 drawing becomes (0, 3), then (3,
    // 2), then (2, 0). A corner pivot is used because a centred one would hide a mistake in
    // direction.
    struct Case {
        const char* name;
        Grid grid;
        Pivot pivot;
    } cases[] = {
        {"tank_up_0", up0, {0, 0}},
        {"tank_up_1", up1, {0, 0}},
        {"tank_right_0", RotateClockwise(up0), {0, 3}},
        {"tank_right_1", RotateClockwise(up1), {0, 3}},
        {"tank_down_1", RotateClockwise(RotateClockwise(up1)), {3, 2}},
        {"tank_left_0", RotateClockwise(RotateClockwise(RotateClockwise(up0))), {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame* f = FindFrame(e, c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(Rows(f->grid), Rows(c.grid));
        EXPECT_EQ(f->pivot, c.pivot);
    }
    // One animation per facing, in the order up, right, down, left, which is why index 1 is the
    // right-facing one. Its fps comes from the sprite line.
    ASSERT_EQ(e.animations.size(), 4u);
    EXPECT_EQ(e.animations[1].name, "tank_right");
    EXPECT_EQ(e.animations[1].frames, (std::vector<std::string>{"tank_right_0", "tank_right_1"}));
    EXPECT_EQ(e.animations[1].fps, 10);
}

TEST(AtlasExpand, SingleFramesDerivedLooksAndListedAnimations) {
    const Palette palette = TestPalette();
    const ArtSet art = ParseOk(
        "sprite plate\n"
        "aab\n"
        "sprite plate_lit from=plate map=aK\n"
        "sprite arrow facings\n"
        "a\n"
        "b\n"
        "anim flash fps=3 frames=plate,plate_lit\n",
        palette);
    std::vector<Error> errors;
    const Expanded e = Expand(art, errors);
    ASSERT_TRUE(errors.empty());
    std::vector<std::string> names;
    for (const auto& f : e.frames) names.push_back(f.name);
    // A sprite with a single frame gets no _0 ending, and with facings only the direction is
    // added. The frames keep the order of the sprites in the text.
    EXPECT_EQ(names,
              (std::vector<std::string>{"plate", "plate_lit", "arrow_up", "arrow_right", "arrow_down", "arrow_left"}));
    EXPECT_EQ(Rows(FindFrame(e, "plate_lit")->grid), "KKb");
    EXPECT_EQ(Rows(FindFrame(e, "arrow_right")->grid), "ba");
    EXPECT_EQ(FindFrame(e, "plate")->pivot, (Pivot{1.5, 0.5}));  // default: the centre
    // Single frames make no animation by themselves, not even with facings, so the only one here
    // is the one the anim line lists.
    ASSERT_EQ(e.animations.size(), 1u);
    EXPECT_EQ(e.animations[0].name, "flash");
    EXPECT_EQ(e.animations[0].fps, 3);
    EXPECT_EQ(e.animations[0].frames, (std::vector<std::string>{"plate", "plate_lit"}));
}

// Every pair of rectangles, grown by the padding, must be disjoint and inside the page.
void ExpectPackedApart(const std::vector<Size>& sizes, const Packing& p, int padding) {
    // The assertion leaves this helper only, not the test that called it. It comes first because
    // the loops below use one index for both lists.
    ASSERT_EQ(p.places.size(), sizes.size());
    // A power of two has a single bit set, so it shares none with the number below it: 64 & 63 is
    // 0, while 96 & 95 is 64.
    EXPECT_EQ(p.width & (p.width - 1), 0) << "width " << p.width;
    EXPECT_EQ(p.height & (p.height - 1), 0) << "height " << p.height;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const Placement a = p.places[i];
        EXPECT_GE(a.x, padding);
        EXPECT_GE(a.y, padding);
        EXPECT_LE(a.x + sizes[i].width + padding, p.width) << "item " << i;
        EXPECT_LE(a.y + sizes[i].height + padding, p.height) << "item " << i;
        for (size_t j = i + 1; j < sizes.size(); ++j) {
            const Placement b = p.places[j];
            // Neighbours share one strip of padding instead of having one each. With padding 1, an
            // 8-pixel-wide item at x = 1 lets the next begin at 1 + 8 + 1 = 10. Being clear on one
            // side is enough, so two items may overlap in x as long as they are apart in y.
            const bool apart = a.x + sizes[i].width + padding <= b.x || b.x + sizes[j].width + padding <= a.x ||
                               a.y + sizes[i].height + padding <= b.y || b.y + sizes[j].height + padding <= a.y;
            EXPECT_TRUE(apart) << "items " << i << " and " << j;
        }
    }
}

TEST(AtlasPack, RectanglesNeverOverlapOrTouch) {
    std::vector<Size> mixed;
    // Sizes that look random but are the same on every run: widths from 1 to 48 and heights from 1
    // to 40, starting with 1x1, 38x24 and 27x7. A failing item number can thus be traced back to
    // its size.
    for (int i = 0; i < 150; ++i) mixed.push_back({1 + (i * 37) % 48, 1 + (i * 23) % 40});
    struct Case {
        const char* what;
        std::vector<Size> sizes;
    } cases[] = {
        {"one pixel", {{1, 1}}},
        {"equal tiles", std::vector<Size>(64, Size{8, 8})},
        {"mixed", mixed},
        {"wider than the first page", {{200, 10}, {10, 90}, {64, 64}}},
        {"tall and thin", {{1, 300}, {3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Packing p = Pack(c.sizes, 1);
        ExpectPackedApart(c.sizes, p, 1);
    }
}

TEST(AtlasPack, ComposeKeepsPaddingTransparent) {
    const Palette palette = TestPalette();
    const std::vector<Frame> frames = {
        {"a", MakeGrid({"aa", "aa"}), {}}, {"b", MakeGrid({"bbb"}), {}}, {"c", MakeGrid({"c", "K", "c"}), {}}};
    std::vector<Size> sizes;
    for (const auto& f : frames) sizes.push_back({f.grid.width, f.grid.height});
    const Packing p = Pack(sizes, 1);
    const Image page = Compose(frames, p, palette);
    // Marks which frame covers each page pixel, with -1 for none. Whatever is still -1 after the
    // frames have been compared is padding or free space and must have alpha 0.
    std::vector<int> owner(static_cast<size_t>(page.width * page.height), -1);
    for (size_t i = 0; i < frames.size(); ++i)
        for (int y = 0; y < frames[i].grid.height; ++y)
            for (int x = 0; x < frames[i].grid.width; ++x) {
                owner[static_cast<size_t>((p.places[i].y + y) * page.width + p.places[i].x + x)] = int(i);
                EXPECT_EQ(page.At(p.places[i].x + x, p.places[i].y + y), palette.Colour(frames[i].grid.At(x, y)));
            }
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (owner[static_cast<size_t>(y * page.width + x)] < 0) {
                EXPECT_EQ(page.At(x, y).a, 0) << x << "," << y;
            }
        }
    }

    // Each page pixel becomes a 3x3 block on a grey ground. The first check reads the last column
    // of a block to show that it is filled to its edge. The second shows the blending: at alpha
    // 128 the grey leaves 128 * 127 / 255 = 63.75, cut to 63, and the blue comes to 128 + 63.75,
    // cut to 191.
    const Image preview = Preview(page, 3, {128, 128, 128, 255});
    EXPECT_EQ(preview.width, page.width * 3);
    const Placement c = p.places[2];
    EXPECT_EQ(preview.At(c.x * 3 + 2, (c.y + 1) * 3), (Rgba{0, 0, 0, 255}));  // the outline pixel of "c"
    EXPECT_EQ(preview.At(c.x * 3, c.y * 3), (Rgba{63, 63, 191, 255}));        // half blue over grey
}

// The project's own art: it must build cleanly, carry the names the game draws by, and keep the tinted
// enemy paint neutral so a tint colour shows as itself.
class ProjectArt : public testing::Test {
protected:
    // Runs afresh before each test of the fixture. Errors are gathered here without failing
    // anything, so that BuildsWithoutErrors can report them all in one place.
    void SetUp() override {
        const fs::path dir = fs::path(MIRELLO_SOURCE_DIR) / "assets" / "art";
        palette = ParsePalette(ReadFile(dir / "palette.txt"), "palette.txt", errors);
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.path().extension() == ".art") files.push_back(entry.path());
        // The order in which a directory is walked is not specified. Sorting makes the parse
        // order, and with it the order of errors and which of two definitions counts as the first,
        // the same on every machine.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) ParseArt(ReadFile(f), f.filename().string(), palette, art, errors);
        expanded = Expand(art, errors);
        // The map points into expanded.frames, so that vector must not be changed or replaced
        // after this. Should two frames share a name, the later one would be found.
        for (const auto& f : expanded.frames) byName[f.name] = &f;
    }
    Palette palette;
    ArtSet art;
    Expanded expanded;
    std::vector<Error> errors;
    std::map<std::string, const Frame*> byName;
};

TEST_F(ProjectArt, BuildsWithoutErrors) {
    for (const auto& e : errors) ADD_FAILURE() << e.Format();
    EXPECT_LE(palette.colours.size(), 32u);  // a small palette keeps the look coherent
}

TEST_F(ProjectArt, HasEveryLookTheGameAsksFor) {
    // The names are put together from parts in the same pattern as expansion uses, for example
    // player_l1 with up and _0 gives player_l1_up_0. Missing names are reported one by one, so a
    // single run lists everything still to be drawn.
    std::vector<std::string> names = {"brick", "steel",          "forest",      "border",     "spawn_marker",
                                      "base",  "base_destroyed", "panel_enemy", "panel_life", "panel_flag"};
    for (const char* facing : kFacingNames) {
        for (const char* tank : {"player_l1", "player_l2", "player_l3", "player_l4", "enemy_light", "enemy_fast",
                                 "enemy_heavy", "enemy_armoured", "enemy_light_flash", "enemy_armoured_armed"})
            for (const char* frame : {"_0", "_1"}) names.push_back(std::string(tank) + "_" + facing + frame);
        names.push_back(std::string("boat_") + facing);
        names.push_back(std::string("bullet_") + facing);
    }
    for (const char* bonus :
         {"base_defense", "destroy_ai", "kaska", "life", "time_stop", "up_tank", "pistol", "korablik"})
        names.push_back(std::string("bonus_") + bonus);
    for (int points = 100; points <= 500; points += 100) names.push_back("score_" + std::to_string(points));
    for (char c : std::string("0123456789abcdefghijklmnopqrstuvwxyz")) names.push_back(std::string("font_") + c);
    for (const auto& n : names) EXPECT_TRUE(byName.count(n)) << n;

    // Hides the packing type of the same name inside this test.
    struct Size {
        const char* name;
        int w, h;
    } sizes[] = {{"brick", 8, 8},
                 {"steel", 8, 8},
                 {"water_0", 16, 16},
                 {"forest", 16, 16},
                 {"escalator_up_0", 16, 16},
                 {"player_l1_up_0", 32, 32},
                 {"base", 32, 32},
                 {"bonus_kaska", 16, 16},
                 {"panel_enemy", 8, 8}};
    for (const Size& s : sizes) {
        // Must stop the test on a missing name: the square brackets below would otherwise add an
        // entry with a null pointer and then read through it.
        ASSERT_TRUE(byName.count(s.name)) << s.name;
        EXPECT_EQ(byName[s.name]->grid.width, s.w) << s.name;
        EXPECT_EQ(byName[s.name]->grid.height, s.h) << s.name;
    }
    std::set<std::string> anims;
    for (const auto& a : expanded.animations) anims.insert(a.name);
    for (const char* a : {"water", "shield", "spawn", "blast_bullet", "blast_wall", "blast_tank", "blast_base",
                          "player_l2_left", "enemy_fast_carrier_down"})
        EXPECT_TRUE(anims.count(a)) << a;
}

TEST_F(ProjectArt, TintedEnemyPaintIsNeutral) {
    for (const auto& [name, frame] : byName) {
        // The flash and armed looks are exempt from the rule. The plain enemy_armoured look is
        // still checked, since its name does not contain "_armed".
        if (name.rfind("enemy_", 0) != 0 || name.find("_flash") != std::string::npos ||
            name.find("_armed") != std::string::npos)
            continue;
        for (char c : frame->grid.cells) {
            const Rgba p = palette.Colour(c);
            // The distance between the strongest and weakest channel, 0 for a pure grey. A colour
            // of 200, 190, 180 has a spread of 20 and passes; a full red has 255. Transparent
            // cells count as 0 and pass too.
            const int spread = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
            EXPECT_LE(spread, 24) << name << " uses '" << c << "'";
        }
    }
}

TEST_F(ProjectArt, TankLooksDifferFromEachOther) {
    const char* looks[] = {"player_l1",   "player_l2",  "player_l3",   "player_l4",
                           "enemy_light", "enemy_fast", "enemy_heavy", "enemy_armoured"};
    // Reduces the first upward frame to covered and empty cells. Colour is dropped on purpose of
    // the comparison, so two tanks that differ in paint alone count as the same look.
    auto silhouette = [&](const std::string& name) {
        std::string s;
        for (char c : byName.at(name + "_up_0")->grid.cells) s += c == kTransparent ? '.' : 'X';
        return s;
    };
    for (size_t i = 0; i < std::size(looks); ++i)
        for (size_t j = i + 1; j < std::size(looks); ++j)
            EXPECT_NE(silhouette(looks[i]), silhouette(looks[j])) << looks[i] << " vs " << looks[j];
    // Every upgrade covers more ground than the one before it.
    auto area = [&](const std::string& name) {
        const std::string s = silhouette(name);
        return std::count(s.begin(), s.end(), 'X');
    };
    EXPECT_LT(area("player_l1"), area("player_l2"));
    EXPECT_LT(area("player_l2"), area("player_l3"));
    EXPECT_LT(area("player_l3"), area("player_l4"));
}

TEST_F(ProjectArt, TreadsMoveBetweenDriveFrames) {
    // The second drive frame comes from exchanging the tread stripes; a tank drawn without them
    // would stand still while it drives.
    for (const auto& a : expanded.animations) {
        // Takes in every animation with these prefixes, flash and carrier looks included, and each
        // must have exactly two frames.
        if (a.name.rfind("player_", 0) != 0 && a.name.rfind("enemy_", 0) != 0) continue;
        ASSERT_EQ(a.frames.size(), 2u) << a.name;
        const Grid& first = byName.at(a.frames[0])->grid;
        const Grid& second = byName.at(a.frames[1])->grid;
        ASSERT_EQ(first.width, second.width) << a.name;
        int changed = 0;
        // Counts the cells that differ at the same position, as each comparison adds 0 or 1. The
        // threshold of 20 asks for a visible change and not just a few stray pixels.
        for (size_t i = 0; i < first.cells.size(); ++i) changed += first.cells[i] != second.cells[i];
        EXPECT_GE(changed, 20) << a.name;
    }
}

TEST_F(ProjectArt, GroundTilesCoverTheirCell) {
    for (const char* tile : {"brick", "steel", "water_0", "water_1", "water_2", "forest", "border"}) {
        const Grid& g = byName.at(tile)->grid;
        // Less than a tenth may be transparent, worked out in whole numbers: an 8x8 tile may have
        // 6 empty cells, as 60 < 64, but not 7; a 16x16 tile may have 25 of its 256.
        EXPECT_EQ(std::count(g.cells.begin(), g.cells.end(), kTransparent) * 10 < g.width * g.height, true)
            << tile << " must be (almost) opaque";
    }
}

TEST(AtlasOutput, BuiltAtlasMatchesItsIndex) {
    const fs::path dir = fs::path(MIRELLO_BUILD_ASSETS) / "atlas";
    const std::string text = ReadFile(dir / "sprites.json");
    // An absent file reads as empty text, so this gives a readable message before the parser is
    // handed nothing.
    ASSERT_FALSE(text.empty()) << "the assets target writes " << (dir / "sprites.json");
    const auto json = nlohmann::json::parse(text);
    SDL_Surface* page = IMG_Load((dir / "sprites.png").c_str());
    ASSERT_NE(page, nullptr) << IMG_GetError();
    // Only the page's size is needed, so the surface is released as soon as that is copied. The
    // pixels themselves are not compared here.
    const int pw = page->w, ph = page->h;
    SDL_FreeSurface(page);
    struct Box {
        int x, y, w, h;
    };
    std::vector<std::pair<std::string, Box>> boxes;
    for (const auto& [name, s] : json.at("sprites").items()) {
        Box b{s.at("x"), s.at("y"), s.at("w"), s.at("h")};
        // One pixel must stay free on all four sides of a sprite, the page's edge included. The
        // pivot is in pixels within the sprite's box and may lie right on its border.
        EXPECT_GE(b.x, 1) << name;
        EXPECT_GE(b.y, 1) << name;
        EXPECT_LE(b.x + b.w + 1, pw) << name;
        EXPECT_LE(b.y + b.h + 1, ph) << name;
        const double px = s.at("pivotX"), py = s.at("pivotY");
        EXPECT_TRUE(px >= 0 && px <= b.w && py >= 0 && py <= b.h) << name;
        boxes.emplace_back(name, b);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box a = boxes[i].second, b = boxes[j].second;
            // The strict comparison demands a free pixel between two boxes: one at x = 1 with
            // width 8 ends at 9, so its neighbour may begin at 10 but not at 9.
            const bool apart = a.x + a.w < b.x || b.x + b.w < a.x || a.y + a.h < b.y || b.y + b.h < a.y;
            EXPECT_TRUE(apart) << boxes[i].first << " and " << boxes[j].first;
        }
    for (const auto& [name, a] : json.at("animations").items()) {
        EXPECT_GT(a.at("fps").get<int>(), 0) << name;
        ASSERT_FALSE(a.at("frames").empty()) << name;
        // Animations refer to their frames by name, so each name has to be found among the sprites
        // of the same index.
        for (const auto& f : a.at("frames")) EXPECT_TRUE(json["sprites"].contains(f.get<std::string>())) << name;
    }
}

}  // namespace
}  // namespace mirello::atlas
