#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "RenderHarness.hpp"
#include "TestFiles.hpp"
#include "game/GameHarness.hpp"
#include "game/state/StoredKeys.hpp"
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
    fs::path SharedPicture() const { return home.path() / "Pictures" / "Mirello screenshot.png"; }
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
    EXPECT_EQ(testing::ReadBytes(SharedPicture()), testing::ReadBytes(data / "screenshot.png"));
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
// new picture instead of passing the old one on, and both files end up replaced.
TEST_F(Share, ASecondShareReplacesTheScreenshot) {
    std::ofstream(data / "screenshot.png") << "an old screenshot";
    fs::create_directories(SharedPicture().parent_path());
    std::ofstream(SharedPicture()) << "an old share";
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
    EXPECT_TRUE(Picture::LoadPng(SharedPicture()));
    EXPECT_NE(testing::ReadBytes(SharedPicture()), first);
    EXPECT_EQ(testing::ReadBytes(SharedPicture()), testing::ReadBytes(data / "screenshot.png"));
}

// A folder where the picture should go is left alone; the text is still copied and the toast
// says the picture could not be saved.
TEST_F(Share, APictureThatCannotBeSavedStillCopiesTheText) {
    fs::create_directories(SharedPicture());
    social.shareButton->Press();
    Frames(10);
    EXPECT_TRUE(fs::is_directory(SharedPicture()));
    EXPECT_EQ(OsBridge::ClipboardText(), NativeShareMgr::Instance()->textShare);
    EXPECT_NE(Toast().find("could not be saved"), std::string::npos) << Toast();
}

}  // namespace mirello
