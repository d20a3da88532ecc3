/*
 * Runs the built game as a separate process and checks which language it settles on. RunGame puts
 * flags and environment into one shell command, waits for it to end and hands back the exit
 * status, the error output and the parsed state dump in a GameRun; the tests read the Localisation
 * record out of that dump. Each run has a temporary folder of its own for its data and dump, so
 * runs do not see one another's settings.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.hpp"
#include "platform/core/Json.hpp"

namespace mirello {
namespace {

struct GameRun {
    int status = -1;
    std::string err;
    Json dump;
};

// The real executable, headless, with the given flags; its dump after half a second.
GameRun RunGame(const testing::TempFolder& dir, const std::string& flags, const std::string& env = "") {
    const auto dump = dir.path() / "dump.json";
    const auto err = dir.path() / "stderr.txt";
    // env stands in front of the program, so it can be plain assignments or an env command. flags
    // go in unquoted: the shell splits them and takes off any quotes the caller wrote.
    std::string cmd = env + " '" + MIRELLO_EXE + "' --headless --run-for 0.5 --data-dir '" +
                      (dir.path() / "data").string() + "' --dump-state '" + dump.string() + "' " + flags + " 2>'" +
                      err.string() + "' >/dev/null";
    int raw = std::system(cmd.c_str());
    GameRun r;
    // system() gives a wait status, not an exit code; -1 stands for a run that did not exit
    // normally.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = testing::ReadBytes(err);
    std::string text = testing::ReadBytes(dump);
    if (!text.empty()) r.dump = Json::parse(text, nullptr, false);
    return r;
}

TEST(LanguageRun, LangStandsInForTheSystemLanguage) {
    struct Case {
        const char* lang;
        const char* language;
    } cases[] = {{"Belarusian", "Russian"}, {"Chinese", "Chinese"}, {"Polish", "English"}};
    for (const Case& c : cases) {
        testing::TempFolder dir("lang-run");
        GameRun r = RunGame(dir, std::string("--lang ") + c.lang);
        ASSERT_EQ(r.status, 0) << r.err;
        const Json& record = r.dump["state"]["Localisation"];
        EXPECT_EQ(record["CurrentLanguage"], c.language) << c.lang;
        EXPECT_EQ(record["lang"], c.lang);
        EXPECT_EQ(record["LanguageLoaded"], true) << "the in-game menu looked its texts up";
        EXPECT_EQ(r.dump["state"]["AudioManager"]["musicVolume"], 0.0);
    }
}

// Without --lang the desktop's own language decides.
TEST(LanguageRun, TheDesktopsLanguageChoosesTheTexts) {
    struct Case {
        // LC_ALL outranks LC_MESSAGES, which outranks LANG, so the LANG case empties the other
        // two; a value inherited from the desktop would win otherwise.
        const char* env;
        const char* language;
    } cases[] = {
        {"LC_ALL=be_BY.UTF-8", "Russian"}, {"LC_ALL= LC_MESSAGES= LANG=uk_UA.UTF-8", "Ukrainian"},
        {"LC_ALL=pl_PL.UTF-8", "English"}, {"LC_ALL=C", "English"},
        {"LC_ALL=zh_CN.UTF-8", "Chinese"},
    };
    for (const Case& c : cases) {
        testing::TempFolder dir("lang-run");
        GameRun r = RunGame(dir, "", std::string("env ") + c.env);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.dump["state"]["Localisation"]["CurrentLanguage"], c.language) << c.env;
        EXPECT_EQ(r.dump["state"]["Localisation"]["lang"], nullptr);
    }
}

TEST(LanguageRun, ALangThatIsNoLanguageStopsTheRun) {
    // Names must match to the letter. The third case brings its own quotes through the shell, or
    // its trailing space would be lost and the name would be a good one.
    for (const char* lang : {"Klingon", "russian", "'Russian '"}) {
        testing::TempFolder dir("lang-run");
        GameRun r = RunGame(dir, std::string("--lang ") + lang);
        EXPECT_EQ(r.status, 2) << lang;
        EXPECT_NE(r.err.find("--lang needs a language name"), std::string::npos) << r.err;
    }
}

// A table from outside the shipped set is bounded like a level picture: a text over 4 KiB is left
// out, a table over 1 MiB is not read at all and the English texts stand in, each with its reason.
TEST(LanguageRun, OversizedTextsAndTablesAreRefusedWithTheirReason) {
    testing::TempFolder clean("lang-run");
    GameRun shipped = RunGame(clean, "--lang Russian");
    ASSERT_EQ(shipped.status, 0) << shipped.err;
    const int entries = shipped.dump["state"]["Localisation"]["entries"].get<int>();
    ASSERT_GT(entries, 1);

    const std::string russian =
        testing::ReadBytes(std::filesystem::path(MIRELLO_SOURCE_DIR) / "assets/Localisation/Russian.xml");
    const std::string menu = "<string name=\"Menu\">Меню</string>";
    ASSERT_NE(russian.find(menu), std::string::npos);
    auto withMenu = [&](const std::string& text) {
        std::string table = russian;
        return table.replace(table.find(menu), menu.size(), "<string name=\"Menu\">" + text + "</string>");
    };
    std::string padded = russian;
    // Spaces before the closing tag keep the XML well formed with the same texts, so only the
    // size, 2u << 20 bytes or 2 MiB, can get it refused.
    padded.insert(padded.rfind("</strings>"), std::string(2u << 20, ' '));
    struct Case {
        const char* what;
        std::string table;
        // Leaving out one text lowers the count by one. The 2 MiB table keeps the full count,
        // because the English table that stands in has the same names.
        int entries;
        std::vector<std::string> logged;
    } cases[] = {
        {"a text of exactly 4 KiB", withMenu(std::string(4096, 'a')), entries, {}},
        {"one text of 100,000 characters",
         withMenu(std::string(100'000, 'a')),
         entries - 1,
         {"\"Menu\" is 100000 bytes, over 4 KiB, and is left out"}},
        {"a table of 2 MiB",
         padded,
         entries,
         {"over 1 MiB, and is not read", "gives no texts; the English table stands in"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempFolder dir("lang-run");
        std::filesystem::create_directories(dir.path() / "assets/Localisation");
        std::ofstream(dir.path() / "assets/Localisation/Russian.xml", std::ios::binary) << c.table;
        GameRun r = RunGame(dir, "--lang Russian", "MIRELLO_ASSETS='" + (dir.path() / "assets").string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.dump["state"]["Localisation"]["CurrentLanguage"], "Russian");
        EXPECT_EQ(r.dump["state"]["Localisation"]["entries"], c.entries);
        for (const std::string& line : c.logged)
            EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
        // 4096 bytes is still within the limit, so that run must not mention Localisation at all.
        if (c.logged.empty()) {
            EXPECT_EQ(r.err.find("Localisation"), std::string::npos) << r.err;
        }
    }
}

}  // namespace
}  // namespace mirello
