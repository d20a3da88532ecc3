#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RenderHarness.hpp"
#include "app/Records.hpp"
#include "game/state/GameStart.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/MoreGames.hpp"
#include "services/AdsHarness.hpp"
#include "services/moregames/MoregameItemUi.hpp"
#include "services/moregames/MoregameManager.hpp"

namespace mirello {
namespace {

namespace fs = std::filesystem;

// The game as it starts with no world chosen and no network: the catalogue's manager and the ads
// facade first, then the "Game" scene on its start menu. With MIRELLO_SCREEN_SHOTS set to a folder,
// the start menu is also written there as a PNG.
class MoregamesInGame : public testing::AdsTest {
protected:
    std::unique_ptr<Renderer> renderer;
    const char* shots = std::getenv("MIRELLO_SCREEN_SHOTS");

    MoregamesInGame() {
        ResetStaticRecords();
        Settings::DeleteAll();
        Input::Reset();
        EventSystem::Reset();
        Screen::Set(1280, 720);
        ServiceConfig::SetShipped(
            {{"storeHost", "https://store.test"}, {"moregames", {{"featured", "com.mirello.lanternkeeper"}}}});
        if (shots) {
            renderer = testing::HeadlessTestRenderer(1280, 720);
            if (renderer) renderer->Attach(engine, false);
        }
        engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
        BuildMoregameManager();
        StartApi(AllAds(), true);
        engine.RegisterScene("Game", &BuildGameScene);
        EXPECT_TRUE(engine.LoadSceneNow("Game"));
        Frames(2);
    }
    ~MoregamesInGame() override {
        Input::Reset();
        ResetStaticRecords();
        Settings::DeleteAll();
    }
    static std::vector<MoregameItemUi*> Widgets() {
        std::vector<MoregameItemUi*> out;
        for (int i = 1; i <= 3; ++i)
            if (GameObject* o = GameObject::Find("MoregameItem" + std::to_string(i)))
                out.push_back(o->GetComponent<MoregameItemUi>());
        return out;
    }
    void Click(GameObject* o) {
        Rect r = o->GetComponent<RectTransform>()->ScreenRect();
        Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        Input::QueuePointer(centre, 0);
        Frames(1);
        Input::QueuePointer(centre, 2);
        Frames(1);
    }
    void Shot(const std::string& name) {
        if (!renderer) return;
        fs::create_directories(shots);
        EXPECT_TRUE(renderer->Screenshot(fs::path(shots) / (name + ".png")));
    }
};

TEST_F(MoregamesInGame, OfflineTheStartMenuShowsTheBuiltInGamesAndATapOpensTheStore) {
    ASSERT_EQ(GameStart::Showing(), "worldChoice");
    ASSERT_TRUE(FramesUntil([] { return MoregameManager::IsMoregameLoaded; })) << "the failed fetch still loads";
    Frames(2);
    const auto widgets = Widgets();
    ASSERT_EQ(widgets.size(), 3u);
    // The featured game is kept for the adverts; the other three shipped games are on the menu.
    ASSERT_TRUE(MoregameManager::Instance->featureItem);
    EXPECT_EQ(MoregameManager::Instance->featureItem->GameName, "Lantern Keeper");
    std::set<std::string> games, icons;
    for (MoregameItemUi* w : widgets) {
        ASSERT_TRUE(w->Infor);
        games.insert(w->Infor->GameName);
        EXPECT_TRUE(w->IconView->gameObject()->activeInHierarchy());
        icons.insert(w->IconView->sprite);
    }
    EXPECT_EQ(games, (std::set<std::string>{"Puddle Hop", "Sky Courier", "Mole Miner"}));
    EXPECT_EQ(icons, (std::set<std::string>{"promo_puddle_hop", "promo_sky_courier", "promo_mole_miner"}));
    Frames(60);  // the scene fader clears
    Shot("start-menu-more-games");

    Click(widgets[1]->gameObject());
    const std::string package = widgets[1]->Infor->GameLink;
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.test/store/apps/details?id=" + package});

    std::ifstream in(folder.path() / Analytics::kFileName);
    std::vector<std::string> steps;
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line);
        if (j["event"] == "MorgameAPI") steps.push_back(j["name"].get<std::string>());
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"Show", "Show", "Show", "Click"}));

    // The quit question's shade covers the row: a tap there opens nothing.
    Click(GameObject::Find("Exit"));
    ASSERT_NE(GameObject::Find("Quit Question"), nullptr);
    Shot("start-menu-quit-question");
    Click(widgets[0]->gameObject());
    EXPECT_EQ(opened.size(), 1u);

    // A new load of the scene hands the games out again: each once before any repeats.
    engine.LoadSceneNow("Game");
    Frames(3);
    std::set<std::string> again;
    for (MoregameItemUi* w : Widgets()) again.insert(w->Infor ? w->Infor->GameName : "");
    EXPECT_EQ(again, games);
}

}  // namespace
}  // namespace mirello
