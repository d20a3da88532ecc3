/*
 * Checks the game's command line from two sides. Most cases call the parser directly with
 * hand-built argument arrays and look at the options or the error text it returns. The others
 * start the real executable through the shell and judge its exit status and printed text. The list
 * of flag names from the parser's own side ties the two together: the README table must equal it
 * as a set, and the help must show each name in it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "TestFiles.hpp"
#include "app/CommandLine.hpp"

namespace mirello {
namespace fs = std::filesystem;

namespace {
// What the executable printed on stdout, and its exit status.
std::pair<int, std::string> RunGame(const std::string& args) {
    // The process id keeps test processes running side by side apart. Calls within one process
    // share the name, so they must follow one another.
    const fs::path out = fs::temp_directory_path() / ("mirello-cl-" + std::to_string(::getpid()) + ".txt");
    // Stderr goes into the same file, after the stdout redirect, so a failed run's message is part
    // of the returned text too.
    const int raw = std::system(("'" MIRELLO_EXE "' " + args + " >'" + out.string() + "' 2>&1").c_str());
    std::string text = testing::ReadBytes(out);
    fs::remove(out);
    // -1 lies outside the 0 to 255 of a real exit status, so a run that did not exit normally
    // cannot pass for one that did.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text};
}

}  // namespace

// The README's flag table, the help and the parser speak of the same flags.
TEST(CommandLineHelp, TheReadmeAndTheHelpListEveryFlagOfTheTable) {
    const std::string readme = testing::ReadBytes(fs::path(MIRELLO_SOURCE_DIR) / "README.md");
    const auto start = readme.find("| flag | meaning |");
    ASSERT_NE(start, std::string::npos);
    std::set<std::string> documented;
    std::istringstream rows(readme.substr(start));
    std::string row;
    const std::regex flag("(--[a-z][a-z-]*)");
    // The table ends at the first line that does not begin with a bar; flags named further down
    // the README are not counted.
    while (std::getline(rows, row) && row.rfind("|", 0) == 0) {
        // The search for the closing bar starts at 1 to skip the row's leading one. Only the first
        // cell is kept, so a flag mentioned in another's meaning does not count as documented.
        const std::string first = row.substr(0, row.find('|', 1));
        for (std::sregex_iterator it(first.begin(), first.end(), flag), end; it != end; ++it)
            documented.insert((*it)[1]);
    }
    const auto names = FlagNames();
    // Equality of sets fails both ways: for a flag the README leaves out and for one it lists that
    // the parser's list lacks.
    EXPECT_EQ(documented, std::set<std::string>(names.begin(), names.end()));

    const auto [status, help] = RunGame("--help");
    EXPECT_EQ(status, 0);
    // The spaces around the name demand the whole flag: "--autoplay" is not found inside
    // "--autoplay-levels".
    for (const auto& name : names) EXPECT_NE(help.find("  " + name + " "), std::string::npos) << name << "\n" << help;
}

TEST(CommandLineHelp, VersionAndARefusedLanguageSayWhatThereIs) {
    const auto [status, version] = RunGame("--version");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(version.rfind("Mirello " MIRELLO_VERSION "\n", 0), 0u) << version;
    // The leading newline makes each library begin a line of its own.
    for (const char* library : {"\nSDL ", "\nSDL_mixer ", "\nSQLite ", "\nlibcurl "})
        EXPECT_NE(version.find(library), std::string::npos) << library;

    const char* args[] = {"mirello", "--lang", "Klingon"};
    const auto refused = ParseCommandLine(3, args);
    ASSERT_FALSE(refused.ok());
    for (const char* name : {"English", "Russian", "ChineseTraditional", "Belarusian"})
        EXPECT_NE(refused.error().find(name), std::string::npos) << refused.error();
}

TEST(CommandLine, FlagsAndTheirErrors) {
    const char* good[] = {"mirello",      "--headless", "--seed",     "42",     "--run-for", "2.5",
                          "--dump-state", "d.json",     "--data-dir", "/tmp/x", "--script",  "s.txt"};
    // The count includes the program name: 1 + 1 for --headless + 5 flags with a value each = 12.
    auto r = ParseCommandLine(12, good);
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(r->headless);
    EXPECT_EQ(*r->seed, 42u);
    EXPECT_DOUBLE_EQ(*r->runFor, 2.5);
    EXPECT_EQ(r->dataDir->string(), "/tmp/x");

    // In turn: an unknown flag, a missing value, a negative seed, a time that is no number, a
    // negative time, and two flags that exclude each other.
    std::vector<std::vector<const char*>> bad = {
        {"mirello", "--bogus"},           {"mirello", "--seed"},          {"mirello", "--seed", "-3"},
        {"mirello", "--run-for", "soon"}, {"mirello", "--run-for", "-1"}, {"mirello", "--windowed", "--fullscreen"},
    };
    for (auto& args : bad) EXPECT_FALSE(ParseCommandLine(static_cast<int>(args.size()), args.data()).ok()) << args[1];

    const char* hostile[] = {"mirello", "--\x1b[2J"};
    // The escape byte comes back spelled out as the four characters \x1b, so printing the error
    // cannot send a control sequence to the terminal.
    EXPECT_EQ(ParseCommandLine(2, hostile).error(), "unknown option --\\x1b[2J");
}

TEST(CommandLine, TheWindowSizeIsWidthByHeightWithinTheLargestFrame) {
    // The limits belong to width and height separately and do not turn with the picture: 1080x2340
    // fits, while 4320x7680 is refused because its height is above 4320.
    struct Case {
        const char* text;
        int w, h;  // 0: refused
    } cases[] = {{"1280x720", 1280, 720},   {"640X480", 640, 480}, {"1x1", 1, 1},       {"7680x4320", 7680, 4320},
                 {"1080x2340", 1080, 2340}, {"7681x720", 0, 0},    {"1280x4321", 0, 0}, {"4320x7680", 0, 0},
                 {"16384x16384", 0, 0},     {"0x720", 0, 0},       {"1280x", 0, 0},     {"x720", 0, 0},
                 {"1280*720", 0, 0},        {"-5x5", 0, 0},        {"12 80x720", 0, 0}, {"1280x720x2", 0, 0}};
    for (auto& c : cases) {
        auto size = ParseWindowSize(c.text);
        EXPECT_EQ(size.has_value(), c.w > 0) << c.text;
        // Both conditions are needed: a size wrongly accepted or refused has already failed above,
        // and an empty result must not be dereferenced.
        if (size && c.w > 0) {
            EXPECT_EQ(size->width, c.w) << c.text;
            EXPECT_EQ(size->height, c.h) << c.text;
        }
    }
    // A window size may stand beside --fullscreen, and both are kept.
    const char* args[] = {"mirello", "--window-size", "800x600", "--fullscreen"};
    auto parsed = ParseCommandLine(4, args);
    ASSERT_TRUE(parsed) << parsed.error();
    ASSERT_TRUE(parsed->windowSize.has_value());
    EXPECT_EQ(parsed->windowSize->width, 800);
    EXPECT_TRUE(parsed->fullscreen);
    for (const char* text : {"big", "16384x16384"}) {
        const char* bad[] = {"mirello", "--headless", "--window-size", text};
        auto refused = ParseCommandLine(4, bad);
        EXPECT_FALSE(refused.ok()) << text;
        EXPECT_NE(refused.error().find("width 1 to 7680 and height 1 to 4320"), std::string::npos) << refused.error();
    }
}

// The player's path: an oversized --window-size stops the run before anything is made.
TEST(CommandLine, AnOversizedWindowStopsTheRunBeforeAnythingIsMade) {
    fs::path dir = fs::temp_directory_path() / ("mirello-render-big-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string cmd = std::string("'") + MIRELLO_EXE + "' --headless --data-dir '" + (dir / "data").string() +
                      "' --run-for 0.1 --window-size 16384x16384 2>'" + (dir / "err.txt").string() + "'";
    int raw = std::system(cmd.c_str());
    std::ifstream in(dir / "err.txt");
    std::string err((std::istreambuf_iterator<char>(in)), {});
    // The message is read and the folder removed before the first ASSERT, which would leave the
    // test early and the folder behind.
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    EXPECT_NE(err.find("--window-size needs WIDTHxHEIGHT, width 1 to 7680 and height 1 to 4320"), std::string::npos)
        << err;
}

}  // namespace mirello
