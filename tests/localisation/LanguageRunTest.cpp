/*
 * Starts the built executable as a child process and checks the language named in its state dump.
 * RunGame builds the shell command, waits for the process to end and returns its exit status,
 * stderr and parsed JSON. The tests steer the choice with a --lang flag or with locale variables,
 * and use a new temporary folder for each case so that no stored data carries over.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "TestFiles.hpp"
#include "platform/core/Json.hpp"

namespace mirello {
namespace {

struct GameRun {
    // Stays -1 when the process did not exit normally, for example when a signal ended it; real
    // exit codes are never negative.
    int status = -1;
    std::string err;
    Json dump;
};

// The real executable, headless, with the given flags; its dump after half a second.
GameRun RunGame(const testing::TempFolder& dir, const std::string& flags, const std::string& env = "") {
    const auto dump = dir.path() / "dump.json";
    const auto err = dir.path() / "stderr.txt";
    // The env text goes in front of the program, so it must be empty or an "env NAME=value"
    // prefix. Flags are not quoted here: a value with a space needs its own quotes.
    std::string cmd = env + " '" + MIRELLO_EXE + "' --headless --run-for 0.5 --data-dir '" +
                      (dir.path() / "data").string() + "' --dump-state '" + dump.string() + "' " + flags + " 2>'" +
                      err.string() + "' >/dev/null";
    int raw = std::system(cmd.c_str());
    GameRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = testing::ReadBytes(err);
    std::string text = testing::ReadBytes(dump);
    // With exceptions turned off, malformed JSON gives a discarded value instead of throwing; an
    // empty text leaves the dump null.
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
    // LC_ALL outranks LC_MESSAGES, which outranks LANG, so the Ukrainian row empties the first two
    // to let LANG decide.
    struct Case {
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
    // The inner quotes are for the shell, so the last name arrives with its trailing space. Case
    // and spaces both count.
    for (const char* lang : {"Klingon", "russian", "'Russian '"}) {
        testing::TempFolder dir("lang-run");
        GameRun r = RunGame(dir, std::string("--lang ") + lang);
        EXPECT_EQ(r.status, 2) << lang;
        EXPECT_NE(r.err.find("--lang needs a language name"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace mirello
