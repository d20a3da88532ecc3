#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunHarness.hpp"
#include "game/map/BlockPalette.hpp"
#include "platform/core/Json.hpp"
#include "platform/resources/Picture.hpp"

namespace mirello {
namespace fs = std::filesystem;

namespace {
// The editor's field on a 1280 x 720 screen: 24 pixels a cell, its bottom-left corner at (32, 672).
Vec2 CellOnScreen(int x, int y) { return {32 + (x + 0.5f) * 24, 672 - (y + 0.5f) * 24}; }
// Where the controls stand on that screen.
constexpr Vec2 kConstruction{1000, 660};  // the start menu's, left of the coin
constexpr Vec2 kPaletteBrick{754, 134}, kPaletteSpawn{1114, 134};
constexpr Vec2 kSave{760, 200}, kPlay{900, 200}, kNew{1040, 256};
constexpr Vec2 kFirstRow{824, 528}, kOpen{760, 678};

// A language table's entry, read from the shipped table.
std::string TableText(const std::string& language, const std::string& name) {
    std::ifstream in(std::string(MIRELLO_SOURCE_DIR) + "/assets/Localisation/" + language + ".xml");
    std::stringstream all;
    all << in.rdbuf();
    std::smatch m;
    const std::string text = all.str();
    if (!std::regex_search(text, m, std::regex("name=\"" + name + "\">([^<]*)<"))) return "?" + name;
    return m[1];
}

bool HasRule(const Json& editor, const std::string& rule) {
    for (const Json& f : editor["findings"])
        if (f["rule"] == rule) return true;
    return false;
}

// A script built as a player's session goes: taps of keys and buttons, clicks, dumps, one after
// another on the run's clock.
class ConstructionRun : public testing::ExeRun {
protected:
    std::string script;
    double t = 1;

    void Line(const std::string& command, double after = 0.05) {
        char at[32];
        std::snprintf(at, sizeof at, "at %.3f ", t);
        script += at + command + "\n";
        t += after;
    }
    void Tap(const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            Line("key down " + key, 0.03);
            Line("key up " + key, 0.03);
        }
    }
    void Chord(const std::string& held, const std::string& key) {
        Line("key down " + held, 0.03);
        Tap(key);
        Line("key up " + held, 0.03);
    }
    void Click(Vec2 at) {
        Line("pointer down " + std::to_string(at.x) + " " + std::to_string(at.y), 0.03);
        Line("pointer up " + std::to_string(at.x) + " " + std::to_string(at.y), 0.03);
    }
    void Wait(double seconds) { t += seconds; }
    void DumpAs(const std::string& name) { Line("dump " + (dir / (name + ".json")).string()); }
    void ShotAs(const std::string& name) {
        if (const char* shots = std::getenv("MIRELLO_CONSTRUCTION_SHOTS"))
            Line("screenshot " + (fs::path(shots) / (name + ".png")).string());
    }
    // Start menu, then Down, Down to its bottom row (the exit), Right and Return: the Construction button.
    void OpenEditorWithKeys() {
        Tap("Down", 2);
        Tap("Right");
        Tap("Return");
        Wait(0.5);
    }
    Result Go(const std::string& args = "") {
        Line("quit");
        const fs::path file = Write("script.txt", script);
        return Run("--menu --seed 3 " + args + " --script '" + file.string() + "'");
    }
    Json Dumped(const std::string& name) { return Json::parse(Read(dir / (name + ".json"))); }
    fs::path Levels() { return dir / "data" / "levels"; }
    static int32_t At(const Json& editor, int x, int y) { return editor["field"][y][x].get<int32_t>(); }
    // Three spawn points in the top row, painted with the keys from the cursor's start (13, 13)
    // with the spawn point chosen.
    void KeysPaintSpawnPoints() {
        Tap("Left", 13);
        Tap("Up", 12);
        Tap("Space");
        Tap("Right", 12);
        Tap("Space");
        Tap("Right", 12);
        Tap("Space");
    }
    // The stored game a level of one's own must leave alone.
    static void ExpectGameStateUntouched(const Json& dump) {
        const Json& settings = dump["settings"];
        for (const char* key : {"HiScore", "PassedLevelsInt", "11"}) EXPECT_FALSE(settings.contains(key)) << key;
    }
};
}  // namespace

// The keys alone: the start menu's row opens the editor, the field is built and checked as it
// changes, saved as a picture levelcheck passes, undone, redone, cleared, reopened from the list
// and played; the won level's score screen goes back to the editor, leaving the stored game alone.
TEST_F(ConstructionRun, KeysBuildSaveReloadAndPlayALevel) {
    OpenEditorWithKeys();
    DumpAs("opened");
    ShotAs("keys-1-opened");
    Tap("Tab", 5);  // brick, steel, water, forest, escalator, spawn point
    KeysPaintSpawnPoints();
    Tap("Tab", 2);  // past empty, back to brick
    Tap("Down", 5);
    Tap("Space");
    DumpAs("built");
    ShotAs("keys-2-built");
    Chord("LeftCtrl", "S");
    Tap("C");
    DumpAs("cleared");
    Chord("LeftCtrl", "Z");
    DumpAs("undone");
    Chord("LeftCtrl", "Y");
    DumpAs("redone");
    Tap("L");
    Tap("O");
    DumpAs("reopened");
    ShotAs("keys-3-reopened");
    Tap("P");
    Wait(0.5);
    DumpAs("start");
    ShotAs("keys-4-start");
    Wait(3);
    DumpAs("playing");
    ShotAs("keys-5-playing");
    // A score above the record: a shipped level's would be stored.
    Line("set GameLevelProgress.score 90000");
    Line("set GameLevelProgress.aiCount 0");
    Wait(4);
    DumpAs("score");
    ShotAs("keys-6-score");
    Wait(10);
    DumpAs("back");
    ShotAs("keys-7-back");
    const Result r = Go();
    ASSERT_EQ(r.status, 0) << r.err;

    const Json opened = Dumped("opened");
    EXPECT_EQ(opened["scene"], "Construction");
    EXPECT_EQ(opened["screen"], "construction");
    const Json& fresh = opened["construction"];
    EXPECT_EQ(fresh["cursor"], Json::array({13, 13}));
    EXPECT_EQ(fresh["block"], "brick");
    EXPECT_EQ(fresh["undoDepth"], 0);
    EXPECT_FALSE(fresh["valid"]);
    EXPECT_TRUE(HasRule(fresh, "RuleFewSpawns"));

    const Json built = Dumped("built")["construction"];
    EXPECT_TRUE(built["valid"]) << built["findings"].dump();
    EXPECT_EQ(built["undoDepth"], 4);
    EXPECT_EQ(built["block"], "brick");
    EXPECT_EQ(built["cursor"], Json::array({24, 20}));
    for (int x : {0, 12, 24}) EXPECT_EQ(At(built, x, 25), block::kSpawn) << x;
    EXPECT_EQ(At(built, 24, 20), block::kBrick);

    // Saved whole, in the shipped format: levelcheck reads it and finds nothing wrong.
    ASSERT_TRUE(fs::exists(Levels() / "level.png"));
    ASSERT_TRUE(fs::exists(Levels() / "level.json"));
    const std::string check =
        std::string("'") + MIRELLO_LEVELCHECK_EXE + "' '" + (Levels() / "level.png").string() + "' >/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0);
    const fs::path sheet = dir / "sheet.png";
    const std::string contact = std::string("'") + MIRELLO_CONTACTSHEET_EXE + "' --files '" + sheet.string() + "' '" +
                                (Levels() / "level.png").string() + "' > '" + (dir / "sheet.txt").string() + "'";
    EXPECT_EQ(std::system(contact.c_str()), 0);
    EXPECT_NE(Read(dir / "sheet.txt").find("(0 missing)"), std::string::npos) << Read(dir / "sheet.txt");
    EXPECT_TRUE(Picture::LoadPng(sheet).has_value());

    const Json cleared = Dumped("cleared")["construction"];
    EXPECT_FALSE(cleared["valid"]);
    EXPECT_EQ(At(cleared, 0, 25), block::kEmpty);
    EXPECT_EQ(At(cleared, 12, 0), block::kBase);  // the base stays
    EXPECT_TRUE(Dumped("undone")["construction"]["valid"]);
    EXPECT_EQ(Dumped("undone")["construction"]["redoDepth"], 1);
    EXPECT_FALSE(Dumped("redone")["construction"]["valid"]);

    const Json reopened = Dumped("reopened")["construction"];
    EXPECT_EQ(reopened["field"], built["field"]);
    EXPECT_EQ(reopened["undoDepth"], 0);
    EXPECT_EQ(reopened["name"], "level");

    const Json start = Dumped("start");
    EXPECT_EQ(start["scene"], "Game");
    EXPECT_EQ(start["screen"], "levelStart");
    EXPECT_TRUE(start["state"]["OwnLevel"]["active"]);
    const Json playing = Dumped("playing");
    EXPECT_EQ(playing["screen"], "playing");
    // The battlefield is the one built, not the first shipped level.
    EXPECT_EQ(playing["grid"]["map"][20][24], block::kBrick);
    EXPECT_EQ(Dumped("score")["screen"], "score");
    EXPECT_EQ(Dumped("score")["state"]["GameLevelProgress"]["score"], 90000);  // the tally as usual

    const Json back = Dumped("back");
    EXPECT_EQ(back["scene"], "Construction");
    EXPECT_EQ(back["construction"]["field"], built["field"]);
    EXPECT_FALSE(back["state"]["OwnLevel"]["active"]);
    ExpectGameStateUntouched(back);
    EXPECT_EQ(testing::ExeRun::LinesWith(r.err, "interstitial asked"), 0) << r.err;
}

// The mouse alone: a click on the start menu's button, the palette, clicks and a quick drag paint
// (one undo step for the whole drag, no cell skipped), the right button erases; the Save, Play,
// New, list and Open buttons; a lost level returns to the editor without a record stored.
TEST_F(ConstructionRun, MouseBuildsSavesReloadsAndPlaysALevel) {
    Click(kConstruction);
    Wait(0.5);
    Click(kPaletteSpawn);
    for (int x : {0, 12, 24}) Click(CellOnScreen(x, 25));
    Click(kPaletteBrick);
    const Vec2 from = CellOnScreen(3, 10), to = CellOnScreen(20, 10);
    Line("pointer down " + std::to_string(from.x) + " " + std::to_string(from.y), 0.03);
    Line("pointer move " + std::to_string(to.x) + " " + std::to_string(to.y), 0.03);
    Line("pointer up " + std::to_string(to.x) + " " + std::to_string(to.y), 0.03);
    DumpAs("dragged");
    const Vec2 e0 = CellOnScreen(10, 10), e1 = CellOnScreen(12, 10);
    Line("pointer move " + std::to_string(e0.x) + " " + std::to_string(e0.y), 0.03);
    Line("key down MouseRight", 0.03);
    Line("pointer move " + std::to_string(e1.x) + " " + std::to_string(e1.y), 0.03);
    Line("key up MouseRight", 0.03);
    DumpAs("erased");
    ShotAs("mouse-1-built");
    Click(kSave);
    Click(kNew);
    DumpAs("new");
    Click(kFirstRow);
    Click(kOpen);
    DumpAs("reopened");
    ShotAs("mouse-2-reopened");
    Click(kPlay);
    Wait(3.5);
    ShotAs("mouse-3-playing");
    Line("set GameLevelProgress.score 90000");
    Line("set GameLevelProgress.playerLifes 0");
    Line("set GameLevelProgress.aiCount 0");
    Wait(9);
    DumpAs("lost");
    ShotAs("mouse-4-lost");
    Wait(9);
    DumpAs("back");
    ShotAs("mouse-5-back");
    const Result r = Go();
    ASSERT_EQ(r.status, 0) << r.err;

    const Json dragged = Dumped("dragged")["construction"];
    EXPECT_TRUE(dragged["valid"]) << dragged["findings"].dump();
    EXPECT_EQ(dragged["undoDepth"], 4);  // three clicks, one drag
    for (int x = 3; x <= 20; ++x) EXPECT_EQ(At(dragged, x, 10), block::kBrick) << x;
    const Json erased = Dumped("erased")["construction"];
    EXPECT_EQ(erased["undoDepth"], 5);
    for (int x = 3; x <= 20; ++x) EXPECT_EQ(At(erased, x, 10), x >= 10 && x <= 12 ? block::kEmpty : block::kBrick) << x;

    EXPECT_TRUE(fs::exists(Levels() / "level.png"));
    const Json fresh = Dumped("new")["construction"];
    EXPECT_FALSE(fresh["valid"]);
    EXPECT_EQ(fresh["levels"].size(), 1u);
    const Json reopened = Dumped("reopened")["construction"];
    EXPECT_EQ(reopened["field"], erased["field"]);
    EXPECT_EQ(reopened["name"], "level");

    EXPECT_EQ(Dumped("lost")["screen"], "gameOver");
    const Json back = Dumped("back");
    EXPECT_EQ(back["scene"], "Construction");
    EXPECT_EQ(back["construction"]["field"], erased["field"]);
    ExpectGameStateUntouched(back);
    EXPECT_EQ(back["state"]["GameLevelProgress"]["HiScore"], 20000);
    EXPECT_EQ(testing::ExeRun::LinesWith(r.err, "interstitial asked"), 0) << r.err;
}

// Each broken rule is said in the player's language, its cells marked; a level that breaks one
// is a draft: Play refuses it, Save keeps it (and levelcheck names what is wrong with it).
TEST_F(ConstructionRun, BrokenRulesAreSaidInThePlayersLanguageAndADraftCannotBePlayed) {
    OpenEditorWithKeys();
    Tap("Tab", 5);
    KeysPaintSpawnPoints();  // sound so far
    Tap("Tab", 2);
    DumpAs("sound");
    Click(CellOnScreen(8, 0));    // brick on the player's start cell
    Click(CellOnScreen(24, 24));  // brick under the right-hand spawn point's tank
    DumpAs("broken");
    ShotAs("rules-1-broken");
    Tap("P");
    Wait(0.5);
    DumpAs("refused");
    Chord("LeftCtrl", "S");
    const Result r = Go("--lang Russian");
    ASSERT_EQ(r.status, 0) << r.err;

    const Json sound = Dumped("sound")["construction"];
    EXPECT_TRUE(sound["valid"]);
    EXPECT_EQ(sound["shown"], TableText("Russian", "LevelPlayable"));

    const Json broken = Dumped("broken")["construction"];
    EXPECT_FALSE(broken["valid"]);
    struct Expected {
        const char* rule;
        Json cells;
    } expected[] = {{"RuleStartBlocked", Json::array({Json::array({8, 0})})},
                    {"RuleSpawnBlocked", Json::array({Json::array({24, 25}), Json::array({24, 24})})}};
    for (const Expected& e : expected) {
        bool found = false;
        for (const Json& f : broken["findings"])
            if (f["rule"] == e.rule) {
                found = true;
                EXPECT_EQ(f["cells"], e.cells) << e.rule;
            }
        EXPECT_TRUE(found) << e.rule;
        EXPECT_NE(broken["shown"].get<std::string>().find(TableText("Russian", e.rule)), std::string::npos)
            << broken["shown"];
    }
    // Only those two: the rest of the level still keeps the rules.
    EXPECT_EQ(broken["findings"].size(), 2u) << broken["findings"].dump();

    const Json refused = Dumped("refused");
    EXPECT_EQ(refused["scene"], "Construction");
    EXPECT_EQ(refused["construction"]["status"], TableText("Russian", "LevelDraft"));

    ASSERT_TRUE(fs::exists(Levels() / "level.png"));
    const std::string check =
        std::string("'") + MIRELLO_LEVELCHECK_EXE + "' '" + (Levels() / "level.png").string() + "' >/dev/null";
    EXPECT_NE(std::system(check.c_str()), 0);
}

// The gamepad alone: the d-pad moves, A paints, B erases, the shoulders turn through the palette
// both ways, X marks and fills a rectangle, Y undoes, Start plays a sound level.
TEST_F(ConstructionRun, GamepadBuildsAndPlaysALevel) {
    OpenEditorWithKeys();
    struct Turn {
        const char* button;
        const char* block;
    } turns[] = {{"GamepadRightShoulder", "steel"}, {"GamepadRightShoulder", "water"},
                 {"GamepadLeftShoulder", "steel"},  {"GamepadLeftShoulder", "brick"},
                 {"GamepadLeftShoulder", "empty"},  {"GamepadLeftShoulder", "enemy spawn"}};
    for (size_t i = 0; i < std::size(turns); ++i) {
        Tap(turns[i].button);
        DumpAs("turn" + std::to_string(i));
    }
    Tap("GamepadLeft", 13);
    Tap("GamepadUp", 12);
    Tap("GamepadA");
    Tap("GamepadRight", 12);
    Tap("GamepadA");
    Tap("GamepadRight", 12);
    Tap("GamepadA");
    Tap("GamepadRightShoulder", 3);  // empty, brick, steel
    Tap("GamepadDown", 10);          // (24, 15)
    Tap("GamepadX");
    Tap("GamepadLeft", 4);
    Tap("GamepadDown", 2);  // (20, 13)
    Tap("GamepadX");
    DumpAs("filled");
    Tap("GamepadB");  // erase (20, 13)
    DumpAs("erased");
    Tap("GamepadY");
    DumpAs("undone");
    ShotAs("pad-1-built");
    Tap("GamepadStart");
    Wait(0.5);
    DumpAs("start");
    // The in-game menu's Leave goes back to the editor, not to a world's level choice.
    Wait(3);
    Line("press MenuButton", 0.5);
    Line("press Leave", 0.3);
    Line("press Yes", 1.5);
    DumpAs("left");
    const Result r = Go();
    ASSERT_EQ(r.status, 0) << r.err;

    for (size_t i = 0; i < std::size(turns); ++i)
        EXPECT_EQ(Dumped("turn" + std::to_string(i))["construction"]["block"], turns[i].block) << i;
    const Json filled = Dumped("filled")["construction"];
    EXPECT_TRUE(filled["valid"]) << filled["findings"].dump();
    for (int y = 12; y <= 16; ++y)
        for (int x = 19; x <= 25; ++x)
            EXPECT_EQ(At(filled, x, y), x >= 20 && x <= 24 && y >= 13 && y <= 15 ? block::kSteel : block::kEmpty)
                << x << "," << y;
    const Json erased = Dumped("erased")["construction"];
    EXPECT_EQ(At(erased, 20, 13), block::kEmpty);
    EXPECT_EQ(Dumped("undone")["construction"]["field"], filled["field"]);
    EXPECT_EQ(Dumped("start")["screen"], "levelStart");
    const Json left = Dumped("left");
    EXPECT_EQ(left["scene"], "Construction");
    EXPECT_EQ(left["construction"]["field"], Dumped("undone")["construction"]["field"]);
    EXPECT_FALSE(left["state"]["OwnLevel"]["active"]);
    EXPECT_FALSE(left["state"]["GameLevelProgress"]["WordSelected"]);  // as before the level
}

// The folder as the player may find it: a damaged file, a picture of the wrong size and one of
// foreign colours are listed as unreadable with the reason, and opening one says so; dropping
// them on the window refuses each with its reason, and a sound picture dropped is imported.
TEST_F(ConstructionRun, UnreadablePicturesAreListedAndRefusedOnImport) {
    fs::create_directories(Levels());
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    auto picture = [](int w, int h, Color32 colour) {
        return Picture::FromPixels(w, h, std::vector<Color32>(static_cast<size_t>(w) * h, colour));
    };
    const Color32 empty = kBlockPalette[0].colour;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    } cases[] = {
        {"damaged", [](const fs::path& p) { std::ofstream(p) << "\x89PNG this is not a picture at all, only words"; },
         "not a PNG picture"},
        {"truncated",
         [&](const fs::path& p) {
             auto png = *picture(26, 26, empty).EncodePng();
             std::ofstream(p, std::ios::binary) << png.substr(0, png.size() / 2);
         },
         "damaged"},
        {"wide", [&](const fs::path& p) { picture(52, 26, empty).SavePng(p); }, "52 x 26"},
        {"huge", [&](const fs::path& p) { picture(4000, 4000, empty).SavePng(p); }, ""},
        {"foreign",
         [&](const fs::path& p) {
             picture(26, 26, {1, 2, 3, 255}).SavePng(p);
         },
         "colours"},
    };
    for (const Case& c : cases) {
        c.make(Levels() / (std::string(c.name) + ".png"));
        c.make(outside / (std::string(c.name) + ".png"));
    }
    OpenEditorWithKeys();
    DumpAs("listed");
    Tap("L");
    Tap("O");
    DumpAs("opened");
    ShotAs("shelf-1-unreadable");
    for (const Case& c : cases) {
        Line("drop " + (outside / (std::string(c.name) + ".png")).string());
        DumpAs(std::string("drop-") + c.name);
    }
    // A sound level from elsewhere: one saved by the editor itself, then moved out of the folder.
    const fs::path sound = outside / "Far-Away.png";
    {
        std::vector<Color32> pixels(26 * 26, empty);
        auto set = [&](int x, int y, int32_t code) {
            pixels[static_cast<size_t>(25 - y) * 26 + x] = FindBlockByCode(code)->colour;
        };
        for (int x : {0, 12, 24}) set(x, 25, block::kSpawn);
        for (int x = 11; x <= 14; ++x) set(x, 2, block::kBaseWall);
        for (int y : {0, 1}) {
            set(11, y, block::kBaseWall);
            set(14, y, block::kBaseWall);
            set(12, y, block::kBase);
            set(13, y, block::kBase);
        }
        ASSERT_TRUE(Picture::FromPixels(26, 26, pixels).SavePng(sound));
    }
    Line("drop " + (outside / "From").string());  // no such file
    DumpAs("drop-missing");
    const Result r0 = Go();
    ASSERT_EQ(r0.status, 0) << r0.err;

    const Json listed = Dumped("listed")["construction"]["levels"];
    ASSERT_EQ(listed.size(), std::size(cases));
    for (const Json& entry : listed) {
        EXPECT_FALSE(entry["readable"]) << entry.dump();
        for (const Case& c : cases) {
            if (entry["name"] != c.name) continue;
            EXPECT_NE(entry["problem"].get<std::string>().find(c.reason), std::string::npos) << entry.dump();
        }
    }
    const Json opened = Dumped("opened")["construction"];
    EXPECT_NE(opened["status"].get<std::string>().find(TableText("English", "EditorUnreadable")), std::string::npos)
        << opened["status"];
    EXPECT_EQ(opened["name"], "level");  // the field being edited stays
    for (const Case& c : cases) {
        const Json d = Dumped(std::string("drop-") + c.name)["construction"];
        const std::string status = d["status"];
        EXPECT_EQ(status.rfind(TableText("English", "EditorRefused"), 0), 0u) << c.name << ": " << status;
        EXPECT_NE(status.find(c.reason), std::string::npos) << c.name << ": " << status;
        EXPECT_EQ(d["levels"].size(), std::size(cases)) << c.name;
    }
    EXPECT_EQ(Dumped("drop-missing")["construction"]["levels"].size(), std::size(cases));

    // A second run imports the sound one.
    script.clear();
    t = 1;
    OpenEditorWithKeys();
    Line("drop " + sound.string());
    DumpAs("imported");
    const Result r1 = Go();
    ASSERT_EQ(r1.status, 0) << r1.err;
    const Json imported = Dumped("imported")["construction"];
    EXPECT_EQ(imported["status"], TableText("English", "EditorImported") + ": Far-Away");
    bool found = false;
    for (const Json& entry : imported["levels"])
        if (entry["name"] == "Far-Away") found = entry["readable"] && entry["playable"];
    EXPECT_TRUE(found) << imported["levels"].dump();
    EXPECT_TRUE(fs::exists(Levels() / "Far-Away.json"));
}

// Copy, rename and delete from the keys; deleting asks first, and the question's No (or Escape)
// keeps the level.
TEST_F(ConstructionRun, LevelsAreCopiedRenamedAndDeletedAfterAQuestion) {
    OpenEditorWithKeys();
    Chord("LeftCtrl", "S");  // "level"
    Tap("L");
    Tap("K");  // "level 2"
    DumpAs("copied");
    Tap("N");
    Chord("LeftShift", "F");
    Tap("O");
    Tap("R");
    Tap("T");
    Tap("Return");
    DumpAs("renamed");
    // The first row stays chosen: "Fort", sorted first.
    Chord("LeftCtrl", "X");
    DumpAs("asked");
    ShotAs("shelf-2-question");
    Tap("Escape");
    DumpAs("kept");
    Chord("LeftCtrl", "X");
    Tap("Return");  // No has the keys first
    DumpAs("keptAgain");
    Chord("LeftCtrl", "X");
    Tap("Right");
    Tap("Return");
    DumpAs("deleted");
    const Result r = Go();
    ASSERT_EQ(r.status, 0) << r.err;

    auto names = [this](const std::string& dump) {
        std::vector<std::string> out;
        const Json d = Dumped(dump);
        for (const Json& e : d["construction"]["levels"]) out.push_back(e["name"]);
        return out;
    };
    EXPECT_EQ(names("copied"), (std::vector<std::string>{"level", "level 2"}));
    EXPECT_EQ(names("renamed"), (std::vector<std::string>{"Fort", "level 2"}));
    EXPECT_EQ(Dumped("renamed")["construction"]["name"], "Fort");
    // The roster went with the picture through the rename, then with it when it was deleted.
    EXPECT_FALSE(fs::exists(Levels() / "level.png"));
    EXPECT_FALSE(fs::exists(Levels() / "level.json"));
    EXPECT_TRUE(fs::exists(Levels() / "level 2.json"));
    EXPECT_TRUE(Dumped("asked")["construction"]["deleteQuestion"]);
    for (const char* kept : {"kept", "keptAgain"}) {
        EXPECT_FALSE(Dumped(kept)["construction"]["deleteQuestion"]) << kept;
        EXPECT_EQ(names(kept), names("renamed")) << kept;
    }
    EXPECT_EQ(names("deleted"), (std::vector<std::string>{"level 2"}));
    EXPECT_FALSE(fs::exists(Levels() / "Fort.png"));
    EXPECT_FALSE(fs::exists(Levels() / "Fort.json"));
}

}  // namespace mirello
