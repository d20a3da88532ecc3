/*
 * Checks how the window's settings live in a small text file and how the real executable uses it.
 * The first tests work on the parser and loader alone and need no display. The window tests start
 * the program through a shell, with its config and data under a temporary folder, and judge it
 * from outside: by exit code, the config text, a screenshot's size or the window's X properties.
 * The runs of the remembering test share one folder, so their order matters: each starts from the
 * file the last one left.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestFiles.hpp"
#include "platform/storage/DesktopConfig.hpp"

namespace mirello {
namespace fs = std::filesystem;

namespace {
// A PNG's width and height, from its header.
std::pair<int, int> PngSize(const fs::path& file) {
    const std::string bytes = testing::ReadBytes(file);
    // The signature, chunk length and chunk type fill bytes 0 to 15, then come four bytes of width
    // and four of height. A shorter file gives 0 x 0, which matches no expected size.
    if (bytes.size() < 24) return {0, 0};
    auto word = [&](size_t at) {
        // Big-endian, so 00 00 03 E8 gives 3 * 256 + 232 = 1000. Without the casts a signed char
        // would turn E8 negative and spoil the higher bits.
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {word(16), word(20)};
}

}  // namespace

TEST(DesktopConfigFile, ReadsWhatItWritesAndSkipsWhatItCannotRead) {
    DesktopConfig config;
    // Full screen on and vsync off are the opposite of what the sparse text below leaves, so a
    // parser that ignored its input would fail.
    config.fullscreen = true;
    config.window = {1600, 900};
    config.vsync = false;
    config.keys = {{"J", "Space"}, {"Q", "Escape"}};
    const DesktopConfig again = DesktopConfig::Parse(config.Format(), "test");
    EXPECT_EQ(again.fullscreen, config.fullscreen);
    EXPECT_EQ(again.window, config.window);
    EXPECT_EQ(again.vsync, config.vsync);
    EXPECT_EQ(again.keys, config.keys);

    const DesktopConfig odd = DesktopConfig::Parse(
        "fullscreen = maybe\nwindow = 0x100\nwindow = 99999x2\nwhat\n  # only a comment\nwindow = 800x600 # ok\n", "t");
    EXPECT_FALSE(odd.fullscreen);
    EXPECT_EQ(odd.window, (std::pair{800, 600}));
    EXPECT_TRUE(odd.vsync);
}

TEST(DesktopConfigFile, OnlyAPlainFileIsRead) {
    testing::TempFolder folder("desktop");
    // Asserted, because with no pipe in place the check below would not test one.
    ASSERT_EQ(::mkfifo((folder.path() / DesktopConfig::kName).c_str(), 0600), 0);
    // A pipe would block the start for good; it is passed over.
    EXPECT_FALSE(DesktopConfig::Load(folder.path()).window);
}

// The window remembers across runs whether it was full screen and its size; flags still win.
TEST(DesktopWindow, TheNextRunOpensAsTheLastOneEnded) {
    const char* wanted = std::getenv("MIRELLO_WINDOW_TESTS");
    if (!wanted || std::string(wanted) != "1") GTEST_SKIP() << "MIRELLO_WINDOW_TESTS=1 runs the window tests";
    ASSERT_TRUE(std::getenv("DISPLAY")) << "no display for the window tests (run them under xvfb-run)";
    testing::TempFolder folder("desktop");
    auto run = [&](const std::string& flags, const std::string& shot) {
        // Dropping SDL_VIDEODRIVER keeps an inherited dummy driver from replacing the real window.
        const std::string cmd = "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME='" +
                                folder.path().string() + "' '" MIRELLO_EXE "' --menu --data-dir '" +
                                (folder.path() / "data").string() + "' --run-for 1 " + flags + " --screenshot '" +
                                (folder.path() / shot).string() + "' 2>>'" + (folder.path() / "stderr.txt").string() +
                                "'";
        const int raw = std::system(cmd.c_str());
        // A run ended by a signal has no exit code; -1 keeps it from passing as 0.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    const fs::path config = folder.path() / "mirello" / DesktopConfig::kName;
    ASSERT_EQ(run("--windowed --window-size 1000x600", "a.png"), 0) << testing::ReadBytes(folder.path() / "stderr.txt");
    EXPECT_NE(testing::ReadBytes(config).find("window = 1000x600"), std::string::npos) << testing::ReadBytes(config);
    EXPECT_NE(testing::ReadBytes(config).find("fullscreen = no"), std::string::npos) << testing::ReadBytes(config);

    // With no flags, the size can come only from the stored file.
    ASSERT_EQ(run("", "b.png"), 0) << testing::ReadBytes(folder.path() / "stderr.txt");
    EXPECT_EQ(PngSize(folder.path() / "b.png"), (std::pair{1000, 600}));

    ASSERT_EQ(run("--fullscreen", "c.png"), 0);
    EXPECT_NE(testing::ReadBytes(config).find("fullscreen = yes"), std::string::npos) << testing::ReadBytes(config);
    EXPECT_NE(testing::ReadBytes(config).find("window = 1000x600"), std::string::npos) << "the windowed size is kept";

    // The file now says full screen and 1000x600, so both flags have something to override.
    ASSERT_EQ(run("--window-size 700x400 --windowed", "d.png"), 0);
    EXPECT_EQ(PngSize(folder.path() / "d.png"), (std::pair{700, 400}));
}

// The desktop entry's StartupWMClass and icon find the running window.
TEST(DesktopWindow, TheWindowCarriesTheEntrysClassAndTheIcon) {
    const char* wanted = std::getenv("MIRELLO_WINDOW_TESTS");
    if (!wanted || std::string(wanted) != "1") GTEST_SKIP() << "MIRELLO_WINDOW_TESTS=1 runs the window tests";
    ASSERT_TRUE(std::getenv("DISPLAY")) << "no display for the window tests (run them under xvfb-run)";
    testing::TempFolder folder("desktop");
    const std::string entry = testing::ReadBytes(fs::path(MIRELLO_SOURCE_DIR) / "dist/com.halvenworks.zolvar.desktop");
    const auto at = entry.find("StartupWMClass=");
    ASSERT_NE(at, std::string::npos);
    // 15 is the length of "StartupWMClass="; the value runs to the line's end.
    const std::string wmClass = entry.substr(at + 15, entry.find('\n', at) - at - 15);
    const fs::path props = folder.path() / "props.txt";
    // The game runs in the background while xprop polls, failing until the named window exists.
    // The last sleep gives the three-second run time to end.
    const std::string cmd = "(env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME='" + folder.path().string() +
                            "' '" MIRELLO_EXE "' --menu --windowed --data-dir '" + (folder.path() / "data").string() +
                            "' --run-for 3 2>/dev/null &) ; for i in $(seq 40); do sleep 0.1; "
                            "xprop -name Mirello WM_CLASS _NET_WM_ICON >'" +
                            props.string() + "' 2>/dev/null && break; done; sleep 3";
    // This status is the final sleep's; whether the window was found shows in the text read next.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string seen = testing::ReadBytes(props);
    EXPECT_NE(seen.find("WM_CLASS(STRING) = \"" + wmClass + "\""), std::string::npos) << seen;
    EXPECT_NE(seen.find("Icon (64 x 64)"), std::string::npos) << seen.substr(0, 300);
}

}  // namespace mirello
