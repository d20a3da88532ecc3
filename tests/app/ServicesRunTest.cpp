#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestFiles.hpp"
#include "platform/core/Json.hpp"
#include "services/ShippedSettings.hpp"

namespace mirello {
namespace {
namespace fs = std::filesystem;

// Real headless runs of the game, each in a fresh data folder. The services' servers point at a
// port that refuses, so no run reaches anything outside the test.
class ServicesRun : public ::testing::Test {
protected:
    testing::TempFolder dir{"services-run"};

    // The run's dump at its end, and what it wrote on stderr.
    Json Run(const std::string& name, const std::string& env, const std::string& flags, const std::string& script,
             std::string* err) {
        const fs::path data = dir.path() / ("data-" + name), dump = dir.path() / (name + ".json"),
                       errFile = dir.path() / (name + ".err"), scriptFile = dir.path() / (name + ".txt");
        std::ofstream(scriptFile) << script;
        const std::string cmd =
            "env " + env + " MIRELLO_PROMO_SERVER=http://127.0.0.1:9/ MIRELLO_ANALYTICS_SERVER=http://127.0.0.1:9 '" +
            MIRELLO_EXE + "' --headless --data-dir '" + data.string() + "' --dump-state '" + dump.string() +
            "' --script '" + scriptFile.string() + "' " + flags + " 2>'" + errFile.string() + "' >/dev/null";
        const int raw = std::system(cmd.c_str());
        *err = testing::ReadBytes(errFile);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << name << ": " << *err;
        return Json::parse(testing::ReadBytes(dump), nullptr, false);
    }
};

// The language the run speaks is the one cross-promotion asks its feeds and sends its reports in:
// a --lang stands in for the desktop's, and traditional Chinese locales are told apart from the
// simplified ones (their texts are English, the game having no traditional table).
TEST_F(ServicesRun, CrossPromotionTakesTheLanguageOfTheRun) {
    ASSERT_FALSE(dir.path().empty());
    struct Case {
        const char* name;
        const char* env;
        const char* lang;
        const char* sent;
        const char* texts;
    } cases[] = {
        {"lang-russian", "LC_ALL=de_DE.UTF-8", "Russian", "Russian", "Russian"},
        {"lang-over-taiwan", "LC_ALL=zh_TW.UTF-8", "Chinese", "Chinese", "Chinese"},
        {"taiwan", "LC_ALL=zh_TW.UTF-8", nullptr, "ChineseTraditional", "English"},
        {"hong-kong", "LC_ALL= LC_MESSAGES= LANG=zh_HK.UTF-8", nullptr, "ChineseTraditional", "English"},
        {"traditional-script", "LC_ALL=zh_Hant", nullptr, "ChineseTraditional", "English"},
        {"mainland", "LC_ALL=zh_CN.UTF-8", nullptr, "Chinese", "Chinese"},
        {"singapore", "LC_ALL=zh_SG", nullptr, "Chinese", "Chinese"},
        {"german", "LC_ALL=de_DE.UTF-8", nullptr, "German", "German"},
    };
    for (const Case& c : cases) {
        std::string err;
        const std::string flags = std::string("--menu --run-for 2") + (c.lang ? std::string(" --lang ") + c.lang : "");
        const Json dump = Run(c.name, c.env, flags, "", &err);
        ASSERT_TRUE(dump.is_object()) << c.name << ": " << err;
        EXPECT_EQ(dump["state"]["Crosspromo.Main"]["systemLanguage"], c.sent) << c.name;
        EXPECT_EQ(dump["state"]["Localisation"]["CurrentLanguage"], c.texts) << c.name;
    }
}

// The game names itself by the shipped setting's one package id: cross-promotion's bundle id
// (feeds and reports) and the store page that "Go to game" opens.
TEST_F(ServicesRun, TheGameIsNamedByTheOnePackageId) {
    ASSERT_FALSE(dir.path().empty());
    const std::string id = testing::ShippedPackageId();
    ASSERT_FALSE(id.empty()) << "services.json gives the game's packageId";

    std::string err;
    const Json menu = Run("menu", "LC_ALL=en_GB.UTF-8", "--menu --run-for 2", "", &err);
    ASSERT_TRUE(menu.is_object()) << err;
    EXPECT_EQ(menu["state"]["Crosspromo.Main"]["bundleId"], id);

    const Json ads = Run("test-ads", "LC_ALL=en_GB.UTF-8", "--test-ads --run-for 2", "at 1 press TestGotogame\n", &err);
    ASSERT_TRUE(ads.is_object()) << err;
    const std::string store = testing::ShippedServiceSettings().value("storeHost", "");
    EXPECT_NE(err.find("would open " + store + "/store/apps/details?id=" + id + "\n"), std::string::npos) << err;
}

}  // namespace
}  // namespace mirello
