#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Json.hpp"

namespace mirello {
namespace {
namespace fs = std::filesystem;

// A first start (no stored settings) of the real game stores the small on-screen buttons, so a
// press shows the small layout's pressed look, not the big one's.
TEST(CrosspromoFirstStart, AFirstStartGetsTheSmallButtons) {
    const fs::path dir = fs::temp_directory_path() / ("mirello-first-start-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A first start of a level (the playtest opens it past the consent scene, since a plain start
    // reaches the world choice): the press comes once the start screen has let play begin.
    std::ofstream(dir / "script.txt") << "at 4 pointer down 1170 600\nat 4.1 dump " << (dir / "pressed.json").string()
                                      << "\nat 4.2 quit\n";
    // The feed server's address leads nowhere: the run must not depend on one.
    const std::string cmd = "MIRELLO_PROMO_SERVER=http://127.0.0.1:9/ '" + std::string(MIRELLO_EXE) +
                            "' --headless --world 1 --level 1 --data-dir '" + (dir / "data").string() + "' --script '" +
                            (dir / "script.txt").string() + "' 2>'" + (dir / "stderr.txt").string() + "' >/dev/null";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    std::ifstream in(dir / "pressed.json");
    std::stringstream text;
    text << in.rdbuf();
    const Json dump = Json::parse(text.str());
    EXPECT_EQ(dump["settings"]["Buttons"], "00");

    Json fire;
    for (const Json& o : dump["objects"])
        if (o["name"] == "Fire Button 1") fire = o;
    ASSERT_FALSE(fire.is_null());
    int looks = 0;
    for (const Json& o : dump["objects"]) {
        if (o["parent"] != fire["id"]) continue;
        if (o["name"] == "Pressed") {
            EXPECT_TRUE(o["active"].get<bool>());
            ++looks;
        }
        if (o["name"] == "Big Pressed") {
            EXPECT_FALSE(o["active"].get<bool>());
            ++looks;
        }
    }
    EXPECT_EQ(looks, 2);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mirello
