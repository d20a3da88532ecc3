#include <gtest/gtest.h>

#include "app/Records.hpp"
#include "app/Script.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/core/Diagnostics.hpp"

namespace mirello {

TEST(Script, ReadsEveryCommandInTimeOrder) {
    auto r = ParseScript(
        "# a comment line\n"
        "at 5 press PauseButton          # trailing comment\n"
        "at 3.5 key down Space\n"
        "\n"
        "at 3.6 key up Space\r\n"
        "at 6 pointer down 640 360\n"
        "at 6 pointer move 641.5 360\n"
        "at 6.1 pointer up 641 360\n"
        "at 7 focus lost\n"
        "at 7.5 focus gained\n"
        "at 10 dump /tmp/state.json\n"
        "at 11 screenshot /tmp/shot.png\n"
        "at 20 quit\n");
    ASSERT_TRUE(r.ok()) << r.error();
    using K = ScriptCommand::Kind;
    std::vector<K> kinds;
    for (auto& c : r->commands) kinds.push_back(c.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::KeyDown, K::KeyUp, K::Press, K::PointerDown, K::PointerMove, K::PointerUp,
                                     K::FocusLost, K::FocusGained, K::Dump, K::Screenshot, K::Quit}));
    EXPECT_EQ(r->commands[0].argument, "Space");
    EXPECT_EQ(r->commands[0].line, 3);
    EXPECT_EQ(r->commands[2].argument, "PauseButton");
    EXPECT_EQ(r->commands[4].point, (Vec2{641.5f, 360}));
    EXPECT_EQ(r->commands[8].argument, "/tmp/state.json");
}

// A recording's lines: stamped by frame, run in frame order after the timed ones, each kept as
// written; its header's seed and flags.
TEST(Script, FramedLinesAndARecordingsHeader) {
    auto r = ParseScript(
        "# recorded seed 42\n"
        "# recorded flags --world 1 --level 3 --ads no-fill\n"
        "at frame 130 key up Space\n"
        "at frame 129 key down Space\n"
        "at 2 quit\n"
        "at frame 129 frame-time 0.0171\n"
        "at frame 200 stick -0.5 1\n"
        "at frame 250 press AdsNoButton   # answered\n"
        "at frame 251 set GameLevelProgress.playerLifes 2\n"
        "at frame 0 window-size 1024 640\n");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->recordedSeed, 42u);
    EXPECT_EQ(r->recordedFlags, "--world 1 --level 3 --ads no-fill");
    using K = ScriptCommand::Kind;
    struct Want {
        K kind;
        int64_t frame;
        std::string source;
    } want[] = {{K::Quit, -1, "quit"},
                {K::WindowSize, 0, "window-size 1024 640"},
                {K::KeyDown, 129, "key down Space"},
                {K::FrameTime, 129, "frame-time 0.0171"},
                {K::KeyUp, 130, "key up Space"},
                {K::Stick, 200, "stick -0.5 1"},
                {K::Press, 250, "press AdsNoButton"},
                {K::Set, 251, "set GameLevelProgress.playerLifes 2"}};
    ASSERT_EQ(r->commands.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].source);
        EXPECT_EQ(r->commands[i].kind, want[i].kind);
        EXPECT_EQ(r->commands[i].frame, want[i].frame);
        EXPECT_EQ(r->commands[i].source, want[i].source);
    }
    EXPECT_EQ(r->commands[1].size, (std::pair{1024, 640}));
    EXPECT_DOUBLE_EQ(r->commands[3].seconds, 0.0171);
    EXPECT_EQ(r->commands[5].point, (Vec2{-0.5f, 1}));
    // A plain script has no header.
    EXPECT_FALSE(ParseScript("at 1 quit\n")->recordedSeed);
}

TEST(Script, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* line;
    } cases[] = {
        {"after 3 quit"},                 // not "at"
        {"at quit"},                      // no time
        {"at -1 quit"},                   // negative time
        {"at 1e400 quit"},                // not finite
        {"at 2x quit"},                   // not a number
        {"at 1 jump"},                    // unknown command
        {"at 1 key press Space"},         // key down|up only
        {"at 1 key down Banana"},         // unknown key
        {"at 1 key down"},                // missing key
        {"at 1 pointer down 10"},         // missing y
        {"at 1 pointer tap 1 2"},         // unknown phase
        {"at 1 dump"},                    // missing file
        {"at 1 quit now"},                // extra words
        {"at 1 press"},                   // missing name
        {"at 1 key down GamepadBanana"},  // only the pad's real buttons
        {"at 1 key down Gamepad"},        // the prefix alone
        {"at 1 pointer down 1e39 0"},     // finite as a double, not as a float
        {"at 1 pointer move 0 -1e39"},    // the same below
        {"at 1 pointer up nan 0"},        // not a number
        {"at 1 focus"},                   // lost or gained
        {"at 1 focus away"},
        {"at 1 focus lost now"},
        {"at 1 set Nobody.playerLifes 1"},                      // no such record
        {"at 1 set GameLevelProgress.lives 1"},                 // no such field
        {"at 1 set GameLevelProgress 1"},                       // no field at all
        {"at 1 set GameLevelProgress.playerLifes one"},         // not a number
        {"at 1 set GameLevelProgress.playerLifes 1.5"},         // not whole
        {"at 1 set GameLevelProgress.playerLifes 3000000000"},  // past 32 bits
        {"at 1 set GameLevelProgress.timeStop yes"},            // true or false
        {"at 1 set GameLevelProgress.playerLifes"},             // no value
        {"at 1 set SpawnManager.tanks 1"},                      // a list is not set
        {"at 1 bonus 8 10 10"},                                 // kinds are 0 to 7
        {"at 1 bonus Bonus_Cake 10 10"},
        {"at 1 bonus 3 10"},  // missing y
        {"at 1 bonus 3 10 inf"},
        {"at frame quit"},               // no frame number
        {"at frame -3 quit"},            // negative frame
        {"at frame 2.5 quit"},           // frames are whole
        {"at frame 12"},                 // no command
        {"at frame 1 jump"},             // unknown command after a frame, too
        {"at 1 frame-time 0"},           // a frame lasts some time
        {"at 1 frame-time 2"},           // and less than a second
        {"at 1 stick 0.5"},              // missing y
        {"at 1 stick 2 0"},              // past the stick's reach
        {"# recorded seed twelve"},      // a recording's seed is a whole number
        {"at 1 window-size 800"},        // missing height
        {"at 1 window-size 0 600"},      // a window has some width
        {"at 1 window-size 800 60.5"},   // whole screen coordinates
        {"at 1 window-size 99999 600"},  // past the largest frame
        {"at 1 window-size 800 600 2"},  // extra words
    };
    for (auto& c : cases) {
        auto r = ParseScript(std::string("at 0 quit\n# fine\n") + c.line + "\n");
        EXPECT_FALSE(r.ok()) << c.line;
        EXPECT_EQ(r.error().rfind("script error: line 3: ", 0), 0u) << c.line;
        EXPECT_NE(r.error().find("script error"), std::string::npos) << c.line;
        EXPECT_NE(r.error().find("line 3"), std::string::npos) << c.line;
    }
}

// The playtest aids: a field of a static record, checked when the script is read and set when due;
// a bonus by number or name at a world position.
TEST(Script, SetAndBonusAreCheckedWhenReadAndActWhenRun) {
    auto r = ParseScript(
        "at 2 set GameLevelProgress.playerLifes -1\n"
        "at 2 set GameLevelProgress.timeStop true\n"
        "at 2 set GameLevelProgress.currWorld null\n"
        "at 3 bonus Bonus_Korablik 288 16\n"
        "at 3 bonus 4 -10.5 900\n");
    ASSERT_TRUE(r.ok()) << r.error();
    using K = ScriptCommand::Kind;
    ASSERT_EQ(r->commands.size(), 5u);
    EXPECT_EQ(r->commands[3].kind, K::Bonus);
    EXPECT_EQ(r->commands[3].bonusType, 7);
    EXPECT_EQ(r->commands[3].point, (Vec2{288, 16}));
    EXPECT_EQ(r->commands[4].bonusType, 4);
    EXPECT_EQ(GameLevelProgress::playerLifes, 3) << "nothing is set while the script is read";
    GameLevelProgress::currWorld = "2";
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(r->commands[k].kind, K::Set);
        r->commands[k].apply();
    }
    EXPECT_EQ(GameLevelProgress::playerLifes, -1);
    EXPECT_TRUE(GameLevelProgress::timeStop);
    EXPECT_EQ(GameLevelProgress::currWorld, std::nullopt);
    GameLevelProgress::ResetToInitial();
}

// Every field the aid names is a real field: setting it shows in the record's dump.
TEST(Script, EverySettableFieldReachesItsRecord) {
    RegisterStaticRecordDumps();
    for (const std::string& name : SettableRecordFields()) {
        SCOPED_TRACE(name);
        const std::string record = name.substr(0, name.find('.')), field = name.substr(name.find('.') + 1);
        const Json before = Diagnostics::State()[record][field];
        ASSERT_FALSE(before.is_null() && field != "currWorld" && field != "lastWorld");
        // A small field (the tank level, a cell) takes 2 where 77 is past what it holds.
        const bool wide = before.is_number() && ParseRecordSetting(name, "77").ok();
        const std::string value = before.is_boolean()  ? (before.get<bool>() ? "false" : "true")
                                  : before.is_number() ? (wide ? "77" : "2")
                                                       : "4";
        auto apply = ParseRecordSetting(name, value);
        ASSERT_TRUE(apply) << apply.error();
        (*apply)();
        EXPECT_NE(Diagnostics::State()[record][field], before);
    }
    ResetStaticRecords();
}

// A whole-number field takes only what play can give it; past that the line is refused when the
// script is read, naming the range. Points and lives reach the top of their 32 bits and stay there.
TEST(Script, SetRefusesWholeNumbersPastWhatTheFieldHolds) {
    struct Case {
        const char* field;
        int64_t least, most;
    } cases[] = {
        {"GameLevelProgress.playerLifes", -1, 2147483647},
        {"GameLevelProgress.playerTankLevel", 1, 4},
        {"GameLevelProgress.score", 0, 2147483647},
        {"GameLevelProgress.HiScore", 0, 2147483647},
        {"GameLevelProgress.currLevel", 1, 35},
        {"GameLevelProgress.AIalreadySpawned", 0, 20},
        {"GameLevelProgress.aiCount", 0, 20},
        {"GameLevelProgress.AIAlive", 0, 4},
        {"GameLevelProgress.FirstAIDead", 0, 20},
        {"GameLevelProgress.FourthAIDead", 0, 20},
        {"GameLevelProgress.passedLevels", 0, 175},
        {"GameLevelProgress.adsCount", -1, 3},
        {"GameLevelProgress.passedLevelsPrefs", 0, 175},
        {"InitializeMenu.currScore", 0, 2147483647},
        {"MenuNavigate.currLevelSelected", 1, 36},
        {"PlayerController.playerX", 0, 24},
        {"PlayerController.playerY", 0, 25},
        {"BulletController.BulletsFromPlayer", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string range = "from " + std::to_string(c.least) + " to " + std::to_string(c.most);
        for (int64_t value : {c.least, c.most}) {
            auto r = ParseScript("at 1 set " + std::string(c.field) + " " + std::to_string(value) + "\n");
            EXPECT_TRUE(r.ok()) << value << ": " << r.error();
        }
        for (int64_t value : {c.least - 1, c.most + 1}) {
            auto r = ParseScript("at 0 quit\nat 1 set " + std::string(c.field) + " " + std::to_string(value) + "\n");
            EXPECT_FALSE(r.ok()) << value;
            EXPECT_EQ(r.error().rfind("script error: line 2: ", 0), 0u) << value;
            EXPECT_NE(r.error().find(range), std::string::npos) << value << ": " << r.error();
        }
    }
}

TEST(Script, GamepadButtonsAreKeys) {
    for (const char* key : {"GamepadA", "GamepadB", "GamepadX", "GamepadY", "GamepadBack", "GamepadStart", "GamepadUp",
                            "GamepadDown", "GamepadLeft", "GamepadRight"}) {
        auto r = ParseScript(std::string("at 1 key down ") + key + "\n");
        EXPECT_TRUE(r.ok()) << key << ": " << r.error();
    }
}

// The reason names what is wrong with the bytes; the echo of the line is short and shows control
// bytes and broken UTF-8 as escapes, so an error never garbles the terminal it is printed on.
TEST(Script, ErrorsSayWhatIsWrongAndEchoTheLineSafely) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        int line;
        std::string reason;
    } cases[] = {
        {"\uFEFFat 0 quit\n"s, 1, "byte-order mark"},
        {"at 0 quit\nat 1 quit\0\n"s, 2, "NUL byte"},
        {"at 0 quit\n\0at 1 quit\n"s, 2, "NUL byte"},
    };
    for (const auto& c : cases) {
        auto r = ParseScript(c.text);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error().rfind("script error: line " + std::to_string(c.line) + ": ", 0), 0u) << r.error();
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
        EXPECT_EQ(r.error().find('\0'), std::string::npos) << r.error();
        EXPECT_EQ(r.error().find("\uFEFF"), std::string::npos) << "an invisible mark is shown as bytes";
    }

    const std::string hostile = "at 1 jump \x1b]0;owned\x07 \xff\xfe " + std::string(10000, 'A') + " \x1b[2J";
    auto r = ParseScript(hostile + "\n");
    ASSERT_FALSE(r.ok());
    EXPECT_LT(r.error().size(), 200u) << r.error();
    for (unsigned char b : r.error())
        EXPECT_TRUE(b >= 0x20 && b < 0x7f) << "raw byte " << int(b) << " in " << r.error();
    EXPECT_NE(r.error().find("at 1 jump \\x1b]0;owned\\x07 \\xff\\xfe AAA"), std::string::npos) << r.error();

    // A long word the reason names is cut as well.
    r = ParseScript("at 1 key down " + std::string(5000, 'K') + "\n");
    ASSERT_FALSE(r.ok());
    EXPECT_LT(r.error().size(), 300u) << r.error();
    // Words in UTF-8 are echoed as they are.
    r = ParseScript("at 1 press Кнопка extra\n");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("at 1 press Кнопка extra"), std::string::npos) << r.error();
}

}  // namespace mirello
