#include <gtest/gtest.h>

#include <stdlib.h>
#include <algorithm>
#include <regex>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "RenderHarness.hpp"
#include "TestFiles.hpp"
#include "base/StoredKeys.hpp"
#include "game/GameHarness.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Screen.hpp"
#include "platform/resources/Picture.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/Social.hpp"
#include "services/social/NativeShareMgr.hpp"
#include "services/social/ToastMgr.hpp"

namespace mirello {
namespace fs = std::filesystem;

namespace {
// An environment variable set for one test and put back after it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The scene's share button, pressed the way a player presses it, on an offscreen screen; the
// app's data folder and the user's pictures folder are folders of the test's own.
class Share : public testing::GameTest {
protected:
    static inline std::unique_ptr<Renderer> renderer;
    static void SetUpTestSuite() { renderer = testing::HeadlessTestRenderer(320, 240); }
    static void TearDownTestSuite() { renderer.reset(); }

    testing::TempFolder home{"share"};
    ScopedEnv homeEnv{"HOME", home.path().string()};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", (home.path() / "config").string()};
    fs::path data = home.path() / "data";
    SocialObjects social;

    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(renderer);
        renderer->Attach(engine, false);
        fs::create_directories(data);
        Application::SetPersistentDataPath(data);
        social = BuildSocial();
        Frames(1);
    }
    void TearDown() override {
        Application::SetPersistentDataPath({});
        renderer->Detach();
        GameTest::TearDown();
    }
    // The shared pictures, oldest first (their names run by the time they were taken).
    std::vector<fs::path> SharedPictures() const {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(home.path() / "Pictures", ec))
            if (entry.path().filename().string().rfind("Mirello screenshot ", 0) == 0) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }
    fs::path SharedPicture() const {
        auto all = SharedPictures();
        return all.empty() ? fs::path() : all.back();
    }
    std::string Toast() const { return ToastMgr::Instance()->toastText->text; }
    bool ToastShown() const { return ToastMgr::Instance()->canvasGroup->gameObject()->activeSelf(); }
};
}  // namespace

// The screenshot lands in the data folder at the end of the frame, is saved to the pictures
// folder, the boast text (with the stored record) goes to the clipboard, and a toast says where.
TEST_F(Share, TheButtonSavesThePictureCopiesTheBoastAndSaysWhere) {
    Settings::SetInt(keys::kHiScore, 42100);
    social.shareButton->Press();
    Frames(10);
    auto shot = Picture::LoadPng(data / "screenshot.png");
    ASSERT_TRUE(shot) << "the screenshot in the data folder";
    EXPECT_EQ(shot->Width(), Screen::width());
    ASSERT_TRUE(fs::exists(SharedPicture()));
    EXPECT_TRUE(testing::ReadBytes(SharedPicture()) == testing::ReadBytes(data / "screenshot.png"));
    const std::string boast = "Hi all,I just complete Mirello 2018 game and my highest score is 42100";
    EXPECT_EQ(NativeShareMgr::Instance()->textShare, boast);
    EXPECT_EQ(OsBridge::ClipboardText(), boast);
    EXPECT_TRUE(ToastShown());
    EXPECT_NE(Toast().find(SharedPicture().string()), std::string::npos) << Toast();
}

// No stored record: the boast gives 0, in both of its forms.
TEST_F(Share, WithNoStoredRecordTheScoreIsZero) {
    NativeShareMgr* share = NativeShareMgr::Instance();
    share->ShareLink();
    EXPECT_EQ(share->textShare, " Hi all,I just complete Mirello 2018 game and my highest score is 0.");
    social.shareButton->Press();
    Frames(10);
    EXPECT_EQ(share->textShare, "Hi all,I just complete Mirello 2018 game and my highest score is 0");
    EXPECT_EQ(OsBridge::ClipboardText(), share->textShare);
}

// The screenshot of an earlier share is deleted before the new capture: the share waits for the
// new picture instead of passing the old one on. Each share keeps a picture of its own, named by
// date and time, beside those before it.
TEST_F(Share, ASecondShareKeepsTheFirstPicture) {
    std::ofstream(data / "screenshot.png") << "an old screenshot";
    social.shareButton->Press();
    EXPECT_FALSE(fs::exists(data / "screenshot.png")) << "deleted before the capture";
    EXPECT_FALSE(ToastShown()) << "nothing is shared before the capture";
    Frames(10);
    ASSERT_TRUE(Picture::LoadPng(data / "screenshot.png"));
    EXPECT_TRUE(Picture::LoadPng(SharedPicture()));
    const std::string first = testing::ReadBytes(SharedPicture());

    // The second share shows a different screen: the toast of the first one is on it.
    Frames(60);
    social.shareButton->Press();
    Frames(10);
    const auto both = SharedPictures();
    ASSERT_EQ(both.size(), 2u);
    const std::string a = testing::ReadBytes(both[0]), b = testing::ReadBytes(both[1]);
    const std::string second = testing::ReadBytes(data / "screenshot.png");
    EXPECT_NE(second, first);
    EXPECT_TRUE((a == first && b == second) || (a == second && b == first)) << "the first share's picture stays";
    const std::regex named(R"(Mirello screenshot \d{4}-\d\d-\d\d \d\d-\d\d-\d\d( \(\d+\))?\.png)");
    for (const auto& path : both) EXPECT_TRUE(std::regex_match(path.filename().string(), named)) << path;
}

// A file where the pictures folder should be is left alone; the text is still copied and the
// toast says the picture could not be saved.
TEST_F(Share, APictureThatCannotBeSavedStillCopiesTheText) {
    std::ofstream(home.path() / "Pictures") << "not a folder";
    social.shareButton->Press();
    Frames(10);
    EXPECT_TRUE(fs::is_regular_file(home.path() / "Pictures"));
    EXPECT_EQ(OsBridge::ClipboardText(), NativeShareMgr::Instance()->textShare);
    EXPECT_NE(Toast().find("could not be saved"), std::string::npos) << Toast();
}

}  // namespace mirello
