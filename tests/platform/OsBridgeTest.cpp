/*
 * Exercises OsBridge through what the desktop gives a process: environment variables, files and a
 * program found on PATH. The opener tests put a small script in the place of xdg-open and read
 * back the arguments it recorded. The language and pictures tests change variables through
 * ScopedEnv, which restores them when it goes out of scope, so one table row cannot colour the
 * next. The device id test passes a file of its own to DeviceIdFrom before it looks at the
 * machine's own id. The open hook and the settings outlive a single call, so the tests that set
 * them also take them away again.
 */
#include "platform/services/OsBridge.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "EngineHarness.hpp"
#include "TestFiles.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sets (or, with nullopt, removes) environment variables for one test and puts them back after.
class ScopedEnv {
public:
    // Returns the object itself so that several variables can be set in one chained statement. A
    // nullopt removes the variable, which is different from setting it to an empty text.
    ScopedEnv& Set(const char* name, std::optional<std::string> value) {
        // The old value is saved on the first change of a name only. A second Set, such as the new
        // PATH in the missing-opener test, would otherwise save the test's own value and the
        // destructor would restore that.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // A null from getenv is kept as nullopt, so a variable that was unset is removed again
            // at the end and not left behind as an empty one. The text is copied because the
            // pointer may go stale once setenv runs.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
        return *this;
    }
    ~ScopedEnv() {
        // Puts back the value from before the first Set of each name, however many times it was
        // changed since.
        for (auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

private:
    // Variable name to its value before this object touched it; nullopt means it was not set.
    std::map<std::string, std::optional<std::string>> saved_;
};

// Makes the missing parent folders and replaces any earlier content of the file.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // content can be read as soon as the function returns.
    std::ofstream(file, std::ios::binary) << text;
}

// A stand-in `xdg-open` first on PATH that writes its arguments, one a line, to a file.
class OpenerOnPath : public ::testing::Test {
protected:
    testing::TempFolder folder{"opener"};
    // Declared after folder and so destroyed before it: PATH is restored while the folder it
    // points into still has its object.
    ScopedEnv env;
    // record is where the script leaves the arguments; sideEffect is a file that would exist only
    // if a shell had run the touch command inside an address.
    fs::path record, sideEffect;

    void SetUp() override {
        record = folder.path() / "args.txt";
        sideEffect = folder.path() / "pwned";
        const fs::path script = folder.path() / "bin" / "xdg-open";
        // The script writes to a ".part" name and then renames it. The record therefore appears in
        // one step with its full content, and WaitForRecord cannot pick up half a file.
        WriteText(script,
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OPENER_RECORD.part\"\n"
                  "mv \"$OPENER_RECORD.part\" \"$OPENER_RECORD\"\n");
        // A file made by a stream has no execute permission, and without it the script could not
        // be started from PATH.
        chmod(script.c_str(), 0755);
        env.Set("PATH", (folder.path() / "bin").string() + ":/usr/bin:/bin");
        env.Set("OPENER_RECORD", record.string());
    }
    // OpenUrl can return before the opener has written anything, so this polls for the record for
    // up to ten seconds, then hands over its text.
    std::string WaitForRecord() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
        std::string text = testing::ReadBytes(record);
        // Removing the record makes the next call wait for a new one; otherwise it would return at
        // once with the arguments of the previous address.
        fs::remove(record);
        return text;
    }
};

// The script prints one line for each argument, so a record of exactly the address and one newline
// shows that it arrived whole and alone. The addresses write ${IFS} where a shell command needs a
// space, since an address with a real space is refused before it reaches the opener.
TEST_F(OpenerOnPath, AnAddressReachesTheOpenerAsOneArgumentWithNoShellBetween) {
    // Each of these would run `touch` if a shell ever read the address.
    const std::vector<std::string> addresses = {
        "https://example.test/page?a=1&b=2",
        "http://example.test/;touch${IFS}" + sideEffect.string(),
        "https://example.test/$(touch${IFS}" + sideEffect.string() + ")",
        "https://example.test/`touch${IFS}" + sideEffect.string() + "`'\"|>x",
    };
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        ASSERT_TRUE(OsBridge::OpenUrl(address));
        EXPECT_EQ(WaitForRecord(), address + "\n");
    }
    // Checked once after the loop: the addresses that name a touch command share this one path, so
    // a single file would betray any of them.
    EXPECT_FALSE(fs::exists(sideEffect));
}

// Covers other schemes, option-like texts, a missing host, and spaces or control characters in an
// otherwise good address. The scheme is compared without regard to case, yet the accepted address
// goes on with its capitals unchanged.
TEST_F(OpenerOnPath, OnlyWebAddressesAreHandedOn) {
    LogCapture log;
    for (const std::string address :
         {"", "file:///etc/passwd", "javascript:alert(1)", "market://details?id=com.example.game", "-h",
          "--help https://example.test", "https:///no-host", "https://example.test/a b", "https://example.test/\n",
          "https://example.test/\x7f", "ftp://example.test/", "example.test"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(OsBridge::OpenUrl(address));
    }
    // Searches the whole captured log, so it shows that the refusals were explained, not that
    // there was one warning for each address.
    EXPECT_TRUE(log.Contains("only http and https addresses open", LogLevel::Warning));
    EXPECT_TRUE(OsBridge::OpenUrl("HTTPS://Example.Test/Caps"));
    EXPECT_EQ(WaitForRecord(), "HTTPS://Example.Test/Caps\n");
}

// The hook takes the place of the opener but not of the address check: the file address returns
// false and does not reach the hook.
TEST_F(OpenerOnPath, TheHookRecordsInsteadOfStartingTheOpener) {
    std::vector<std::string> opened;
    // The hook holds a reference to the local vector and is kept by OsBridge, so it has to be
    // removed before this test returns.
    OsBridge::SetOpenHook([&](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(OsBridge::OpenUrl("https://example.test/one"));
    EXPECT_FALSE(OsBridge::OpenUrl("file:///etc/passwd"));
    OsBridge::SetOpenHook({});
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/one"});
    // Absence cannot be waited for, so this allows an opener started by mistake a moment to write
    // its record.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(fs::exists(record));

    // With the hook gone the opener runs again.
    EXPECT_TRUE(OsBridge::OpenUrl("https://example.test/two"));
    EXPECT_EQ(WaitForRecord(), "https://example.test/two\n");
}

TEST_F(OpenerOnPath, NoOpenerInstalledIsAFalseAndAWarning) {
    env.Set("PATH", (folder.path() / "empty").string());
    LogCapture log;
    EXPECT_FALSE(OsBridge::OpenUrl("https://example.test/"));
    EXPECT_TRUE(log.Contains("cannot start xdg-open", LogLevel::Warning));
}

TEST(OsBridgeLanguage, LocaleTextsGiveEnglishLanguageNames) {
    // The encoding after the dot and the modifier after "@" do not change the answer, and case is
    // ignored, so "EN_gb" is English. Chinese depends on what follows the language: TW, HK or Hant
    // give the traditional name, while CN, SG, Hans or nothing give the plain one. A full word
    // such as "russian" is not taken as a code.
    const std::vector<std::pair<std::string, std::string>> cases = {{"ru_RU.UTF-8", "Russian"},
                                                                    {"be_BY.UTF-8", "Belarusian"},
                                                                    {"be_BY@latin", "Belarusian"},
                                                                    {"uk_UA.UTF-8", "Ukrainian"},
                                                                    {"zh_CN.UTF-8", "Chinese"},
                                                                    {"zh", "Chinese"},
                                                                    {"zh_SG.UTF-8", "Chinese"},
                                                                    {"zh_Hans_CN", "Chinese"},
                                                                    {"zh_TW", "ChineseTraditional"},
                                                                    {"zh_TW.UTF-8", "ChineseTraditional"},
                                                                    {"zh_HK.Big5-HKSCS", "ChineseTraditional"},
                                                                    {"ZH_hant", "ChineseTraditional"},
                                                                    {"zh_Hant_TW.UTF-8", "ChineseTraditional"},
                                                                    {"zh.UTF-8", "Chinese"},
                                                                    {"pt_BR.UTF-8", "Portuguese"},
                                                                    {"de", "German"},
                                                                    {"EN_gb", "English"},
                                                                    {"cs_CZ.ISO-8859-2", "Czech"},
                                                                    {"nb_NO.UTF-8", "Norwegian"},
                                                                    {"sr_RS@latin", "SerboCroatian"},
                                                                    {"C", "Unknown"},
                                                                    {"C.UTF-8", "Unknown"},
                                                                    {"POSIX", "Unknown"},
                                                                    {"", "Unknown"},
                                                                    {"xx_YY", "Unknown"},
                                                                    {"russian", "Unknown"}};
    for (const auto& [locale, name] : cases) EXPECT_EQ(OsBridge::LanguageName(locale), name) << locale;
}

TEST(OsBridgeLanguage, LanguageThenTheFirstSetOfLcAllLcMessagesAndLangDecides) {
    // The language field comes last with a default, so the rows that do not concern LANGUAGE can
    // leave it out.
    struct Case {
        std::optional<std::string> all, messages, lang;
        std::string name;
        std::optional<std::string> language = std::nullopt;
    };
    const std::vector<Case> cases = {
        {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "Russian"},
        {std::nullopt, "de_DE.UTF-8", "fr_FR.UTF-8", "German"},
        {"", "", "fr_FR.UTF-8", "French"},  // empty counts as unset
        {std::nullopt, std::nullopt, "be_BY.UTF-8", "Belarusian"},
        {std::nullopt, std::nullopt, std::nullopt, "Unknown"},
        {"C", std::nullopt, "ru_RU.UTF-8", "Unknown"},  // LC_ALL=C wins over everything
        // LANGUAGE's list comes first, its first named language answering, as gettext has it.
        {std::nullopt, std::nullopt, "en_GB.UTF-8", "Ukrainian", "uk_UA:ru"},
        {std::nullopt, std::nullopt, "en_GB.UTF-8", "Russian", "xx:ru:de"},
        {std::nullopt, "de_DE.UTF-8", "en_GB.UTF-8", "German", "xx:yy"},  // none named: the locale
        {std::nullopt, std::nullopt, "C.UTF-8", "Unknown", "ru"},         // not over the C locale
        {std::nullopt, std::nullopt, std::nullopt, "Unknown", "ru"},      // nor over no locale at all
        {std::nullopt, std::nullopt, "fr_FR.UTF-8", "French", ""},
    };
    for (const auto& c : cases) {
        ScopedEnv env;
        // All four variables are set or removed in each row; one left alone would let the settings
        // of the machine running the test decide the result.
        env.Set("LC_ALL", c.all).Set("LC_MESSAGES", c.messages).Set("LANG", c.lang).Set("LANGUAGE", c.language);
        EXPECT_EQ(OsBridge::SystemLanguage(), c.name) << c.name;
    }
}

// The upper-case row without a newline gives the same id as the first row, so the digits are read
// as a number and not hashed as text. Content that is not exactly 32 hex digits gives an empty id,
// as does a file that does not exist.
TEST(OsBridgeDeviceId, AKeyedHashOfTheMachineIdNeverTheIdItself) {
    testing::TempFolder folder("machine");
    const fs::path file = folder.path() / "machine-id";
    // Known answers from an independent HMAC-SHA256 (key: the id's 16 bytes; message: the game's key).
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0123456789abcdef0123456789abcdef\n", "396ddee6ae2e643c8a51537ba31ba7d3"},
        {"fedcba9876543210fedcba9876543210\n", "308420fb493d5d87e15a6ef543634261"},
        {"0123456789ABCDEF0123456789ABCDEF", "396ddee6ae2e643c8a51537ba31ba7d3"},
        {"0123456789abcdef0123456789abcde\n", ""},    // one digit short
        {"0123456789abcdef0123456789abcdefa\n", ""},  // one too many
        {"0123456789abcdef0123456789abcdeg\n", ""},
        {"", ""},
    };
    for (const auto& [content, id] : cases) {
        WriteText(file, content);
        EXPECT_EQ(OsBridge::DeviceIdFrom(file), id) << content;
    }
    EXPECT_EQ(OsBridge::DeviceIdFrom(folder.path() / "absent"), "");

    // This machine's id: stable, 32 hex digits, and not the raw id.
    const std::string here = OsBridge::DeviceId();
    EXPECT_EQ(here, OsBridge::DeviceId());
    // A machine without a usable id gives an empty text, for which the checks of form below would
    // have no meaning.
    if (!here.empty()) {
        EXPECT_EQ(here.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(here.size(), 32u);
        const std::string raw = testing::ReadBytes("/etc/machine-id");
        // Searches the raw file for the derived id, so a DeviceId that merely passed the file's
        // content through would be caught.
        EXPECT_EQ(raw.find(here), std::string::npos);
    }
}

// When the file gives no usable entry the answer is Pictures in the home folder. Where several
// lines name the folder the last one counts, commented lines do not, and spaces before the name
// are allowed.
TEST(OsBridgePictures, UserDirsOrPicturesInTheHomeFolder) {
    testing::TempFolder folder("pictures");
    const fs::path home = folder.path() / "home";
    fs::create_directories(home);
    struct Case {
        std::optional<std::string> userDirs;  // the file's content; none for no file
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, home / "Pictures"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder"},
        {"# XDG_PICTURES_DIR=\"$HOME/commented\"\n  XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/first\"\nXDG_PICTURES_DIR=\"$HOME/second\"\n", home / "second"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", home / "Pictures"},      // the home folder itself: turned off
        {"XDG_PICTURES_DIR=\"relative/x\"\n", home / "Pictures"},  // neither absolute nor $HOME
        {"XDG_PICTURES_DIR=\"$HOME/unclosed\n", home / "Pictures"},
        {"XDG_PICTURES_DIRX=\"/elsewhere\"\n", home / "Pictures"},
    };
    for (const auto& c : cases) {
        ScopedEnv env;
        // With XDG_CONFIG_HOME unset the file is looked for under .config in the home folder,
        // which here is the test's own.
        env.Set("HOME", home.string()).Set("XDG_CONFIG_HOME", std::nullopt);
        // Takes away the previous row's file, so a row without content really has none wherever it
        // stands in the table. Removing a file that is not there is no error.
        fs::remove(home / ".config" / "user-dirs.dirs");
        if (c.userDirs) WriteText(home / ".config" / "user-dirs.dirs", *c.userDirs);
        EXPECT_EQ(OsBridge::PicturesFolder(), c.expected) << c.userDirs.value_or("(no file)");
    }
    ScopedEnv env;
    env.Set("HOME", home.string()).Set("XDG_CONFIG_HOME", (folder.path() / "cfg").string());
    // The last row's file still lies in .config at this point, so the expected folder shows that
    // XDG_CONFIG_HOME is read in its place. $HOME inside the file still means the home folder.
    WriteText(folder.path() / "cfg" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/FromConfigHome\"\n");
    EXPECT_EQ(OsBridge::PicturesFolder(), home / "FromConfigHome");
}

TEST(OsBridgeClipboard, TextRoundTripsWithAndWithoutTheVideoSystem) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {  // another test of this process may have started it
        EXPECT_TRUE(OsBridge::SetClipboardText("I scored 12300 points!"));
        EXPECT_EQ(OsBridge::ClipboardText(), "I scored 12300 points!");
    }
    // The first half has already run when this skips, so a machine without a video driver still
    // tests the clipboard that works without it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    EXPECT_TRUE(OsBridge::SetClipboardText("Уровень 35"));
    EXPECT_EQ(OsBridge::ClipboardText(), "Уровень 35");
    // SDL counts the starts of a subsystem, so this ends only the start made above and leaves one
    // made by another test running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

class OsBridgeApp : public testing::EngineTest {};

TEST_F(OsBridgeApp, QuitEndsTheRunAndTheDesktopAnswers) {
    EXPECT_FALSE(engine.quitRequested());
    // The request shows on the engine at once, without a step in between.
    OsBridge::Quit();
    EXPECT_TRUE(engine.quitRequested());

    EXPECT_FALSE(OsBridge::IsAppInstalled("com.example.othergame"));
    EXPECT_FALSE(OsBridge::IsAppInstalled(""));

    EXPECT_EQ(OsBridge::InstallReferrer(), "");
    // InstallReferrer reads this setting at the time of the call, so the new text shows
    // immediately; the key is deleted afterwards to leave the settings as they were.
    Settings::SetString(OsBridge::kInstallReferrerKey, "utm_source=friend&utm_campaign=tanks");
    EXPECT_EQ(OsBridge::InstallReferrer(), "utm_source=friend&utm_campaign=tanks");
    Settings::DeleteKey(OsBridge::kInstallReferrerKey);

    LogCapture log;
    // On the desktop the request shows up as a debug line in the log, which is what can be checked
    // here.
    OsBridge::Vibrate(250);
    EXPECT_TRUE(log.Contains("vibrate 250 ms", LogLevel::Debug));
}

}  // namespace
}  // namespace mirello
