#include <gtest/gtest.h>

#include <map>
#include <string>

#include "MenuHarness.hpp"
#include "audio/AudioManager.hpp"
#include "game/map/Grid.hpp"
#include "game/state/StoredKeys.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "ui/menus/AudioWidgets.hpp"
#include "ui/menus/Widgets.hpp"

namespace mirello {

class Layouts : public testing::MenuTest {
protected:
    struct Place {
        Vec2 at;
        Vec2 size;
        friend bool operator==(const Place&, const Place&) = default;
    };
    // Where every object the layout moves stands now: a UI rectangle by its anchored position and
    // size, a world object by its position.
    std::map<std::string, Place> Places() const {
        MenuNavigate* m = Menu();
        std::map<std::string, Place> out;
        auto take = [&](const char* name, GameObject* o) {
            if (!o) return;
            if (auto* r = o->GetComponent<RectTransform>())
                out[name] = {r->anchoredPosition, r->sizeDelta};
            else
                out[name] = {{o->transform().position().x, o->transform().position().y}, {}};
        };
        take("canvas", m->canvas);
        take("mainCameraLook", m->mainCameraLook);
        take("interfacePos", m->interfacePos);
        take("pauseSprite", m->pauseSprite);
        take("FireButton1", m->FireButton1);
        take("FireButton2", m->FireButton2);
        return out;
    }
};

TEST_F(Layouts, TheStoredBigLayoutIsAppliedOnceAtStartAndTwoSwitchesChangeNothing) {
    OpenLevel();
    EXPECT_FALSE(Menu()->bigButtOn);
    EXPECT_EQ(Settings::GetString(keys::kButtons), "00") << "a first start stores the standard layout";
    auto standard = Places();
    ASSERT_EQ(standard.size(), 6u) << "every moved object is in the scene";

    Fresh();
    SetUp();
    Settings::SetString(keys::kButtons, "01");
    OpenLevel();
    EXPECT_TRUE(Menu()->bigButtOn);
    EXPECT_EQ(Menu()->PixoraScreen->sprite, "frame_big");
    EXPECT_EQ(Menu()->TextButtons->text, "Big buttons: On");
    auto big = Places();
    const std::map<std::string, Place> moved = {
        {"canvas", {{-70, 0}, {}}},     {"mainCameraLook", {{-70, 0}, {}}},       {"interfacePos", {{70, 0}, {}}},
        {"pauseSprite", {{70, 0}, {}}}, {"FireButton1", {{-80, 180}, {0, -200}}}, {"FireButton2", {{130, -315}, {}}},
    };
    for (auto& [name, by] : moved) {
        EXPECT_EQ(big[name].at, standard[name].at + by.at) << name << ": moved once";
        EXPECT_EQ(big[name].size, standard[name].size + by.size) << name;
    }

    // Twice through the menu's switch: every place, the size and the setting as they were.
    Tap("MenuButton");
    Tap("BigButtons");
    EXPECT_EQ(Places(), standard);
    EXPECT_EQ(Settings::GetString(keys::kButtons), "00");
    EXPECT_EQ(Menu()->TextButtons->text, "Big buttons: Off");
    EXPECT_EQ(Menu()->PixoraScreen->sprite, "frame_normal");
    Tap("BigButtons");
    EXPECT_EQ(Places(), big);
    EXPECT_EQ(Settings::GetString(keys::kButtons), "01");
}

// What the player sees of the battle screen in window pixels: the controls by their rectangles
// (fire 1 by its round picture, not its taller touch area) and the side panel's parts, which stand
// in the world, through the main camera.
TEST_F(Layouts, BothLayoutsKeepTheControlsTheSidePanelAndTheFieldApartOnEveryAspect) {
    struct Box {
        float left, top, right, bottom;
    };
    auto overlap = [](const Box& a, const Box& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    struct Screen {
        int width, height;
    } screens[] = {{1280, 720}, {960, 720}, {1440, 720}};
    for (const Screen& size : screens)
        for (const char* layout : {"00", "01"}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " layout " + layout);
            Fresh();
            SetUp();
            mirello::Screen::Set(size.width, size.height);
            Settings::SetString(keys::kButtons, layout);
            OpenLevel();
            ASSERT_EQ(Menu()->bigButtOn, std::string(layout) == "01");
            Camera* camera = Object("Main Camera")->GetComponent<Camera>();
            auto ui = [&](const char* name) {
                Rect r = Object(name)->GetComponent<RectTransform>()->ScreenRect();
                return Box{r.x, r.y, r.x + r.width, r.y + r.height};
            };
            auto world = [&](Vec2 low, Vec2 high) {
                Vec2 a = camera->WorldToScreenPoint({low.x, high.y, 0});
                Vec2 b = camera->WorldToScreenPoint({high.x, low.y, 0});
                return Box{a.x, a.y, b.x, b.y};
            };
            // A label with its icon 16 units to its left, room for two digits.
            auto label = [&](const char* name) {
                Vec3 at = Object(name)->transform().position();
                float size = Object(name)->GetComponent<TextMesh>()->fontSize;
                return world({at.x - 24, at.y - size / 2}, {at.x + 1.2f * size, at.y + size / 2});
            };
            Box fire1 = ui("Fire Button 1");
            const float round = fire1.right - fire1.left;
            const float middle = (fire1.top + fire1.bottom) / 2;
            fire1.top = middle - round / 2;
            fire1.bottom = middle + round / 2;
            const std::map<std::string, Box> parts = {
                {"joystick", ui("Joystick")},
                {"fire 1", fire1},
                {"fire 2", ui("Fire Button 2")},
                {"pause", ui("PauseButton")},
                {"menu", ui("MenuButton")},
                {"share", ui("ShareButton")},
                {"lives", label("Player Lifes")},
                {"level", label("Current Level")},
                {"enemy icons", world({865 - 8, 428 - 8}, {898 + 8, 725 + 8})},
            };
            const Box field = world({-kCellSize, -kCellSize}, {27 * kCellSize, 27 * kCellSize});
            for (auto& [name, box] : parts) {
                EXPECT_GE(box.left, 0) << name;
                EXPECT_GE(box.top, 0) << name;
                EXPECT_LE(box.right, size.width) << name;
                EXPECT_LE(box.bottom, size.height) << name;
                // The icons' columns start at the border's edge, as their places are given.
                if (name != "enemy icons") {
                    EXPECT_FALSE(overlap(box, field)) << name << " over the field";
                }
                for (auto& [other, second] : parts)
                    if (name < other) {
                        EXPECT_FALSE(overlap(box, second)) << name << " over " << other;
                    }
            }
        }
}

TEST_F(Layouts, TheBigLayoutMovesTheJoysticksSideAndTheStartScreensLevelNumber) {
    OpenLevel();
    const Rect stick = Object("Joystick")->GetComponent<RectTransform>()->ScreenRect();
    const Vec2 number = Object("Level Label")->GetComponent<RectTransform>()->anchoredPosition;
    Fresh();
    SetUp();
    Settings::SetString(keys::kButtons, "01");
    OpenLevel();
    EXPECT_FLOAT_EQ(Object("Joystick")->GetComponent<RectTransform>()->ScreenRect().x, stick.x - 70)
        << "1280 x 720: a canvas unit is a pixel";
    EXPECT_EQ(Object("Level Label")->GetComponent<RectTransform>()->anchoredPosition, (number + Vec2{70, 0}));
    // Back through the menu's switch: the joystick where it was.
    Tap("MenuButton");
    Tap("BigButtons");
    EXPECT_FLOAT_EQ(Object("Joystick")->GetComponent<RectTransform>()->ScreenRect().x, stick.x);
}

TEST_F(Layouts, ASwitchWhileTheMenuIsOpenMovesThePressedLooks) {
    OpenLevel();
    GameObject* menuButton = Object("MenuButton");
    GameObject* pauseButton = Object("PauseButton");
    Tap("MenuButton");
    ASSERT_TRUE(menuButton->GetChild(0)->activeSelf());
    ASSERT_TRUE(pauseButton->GetChild(0)->activeSelf());
    Tap("BigButtons");
    EXPECT_FALSE(menuButton->GetChild(0)->activeSelf());
    EXPECT_TRUE(menuButton->GetChild(1)->activeSelf());
    EXPECT_FALSE(pauseButton->GetChild(0)->activeSelf());
    EXPECT_TRUE(pauseButton->GetChild(1)->activeSelf());
    // Resuming takes the big looks away: the layout and the looks agree.
    Tap("Continue");
    EXPECT_FALSE(menuButton->GetChild(1)->activeSelf());
    EXPECT_FALSE(pauseButton->GetChild(1)->activeSelf());
}

using Widgets = testing::MenuTest;

TEST_F(Widgets, SlidersAndMuteTogglesShowTheStoredVolumesWheneverShown) {
    GameTool::AudioManager::SetMusicVolume(0.25f);
    GameTool::AudioManager::SetSfxVolume(0);
    // Shown once the fields are set, as a scene shows its objects.
    GameObject* panel = GameObject::Create("Panel");
    panel->SetActive(false);
    auto* musicSlider = GameObject::Create("Music", panel)->AddComponent<Slider>();
    auto* music = musicSlider->gameObject()->AddComponent<SliderAudio>();
    music->isMusic = true;
    struct Case {
        bool isMusic;
        bool on;
    } toggles[] = {{true, false}, {false, true}};  // on means muted: exactly a volume of 0
    std::vector<Toggle*> shown;
    for (auto& c : toggles) {
        auto* t = GameObject::Create("Mute", panel)->AddComponent<Toggle>();
        t->gameObject()->AddComponent<ButtonSound>()->isMusic = c.isMusic;
        shown.push_back(t);
    }
    panel->SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(musicSlider->value(), 0.25f);
    EXPECT_FALSE(shown[0]->isOn());
    EXPECT_TRUE(shown[1]->isOn());
    panel->SetActive(false);
    GameTool::AudioManager::SetMusicVolume(0.75f);
    GameTool::AudioManager::SetSfxVolume(0.001f);
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(musicSlider->value(), 0.75f) << "picks up a volume changed elsewhere";
    EXPECT_FALSE(shown[1]->isOn());
}

TEST_F(Widgets, EveryMenuButtonClicks) {
    OpenLevel();
    GameTool::AudioManager::mixBuffer.clear();
    Tap("MenuButton");
    Tap("PlayAgain");
    EXPECT_EQ(GameTool::AudioManager::mixBuffer, (std::vector<std::string>{"button"}));
}

TEST_F(Widgets, DisableMenuPauseLocksTheButtonsAndBlacksOutTheCartridges) {
    auto* menuBtn = GameObject::Create("m")->AddComponent<Button>();
    auto* pauseBtn = GameObject::Create("p")->AddComponent<Button>();
    GameObject* holder = GameObject::Create("Disable");
    holder->SetActive(false);
    auto* d = holder->AddComponent<DisableMenuPause>();
    d->menuBtn = menuBtn;
    d->pauseBtn = pauseBtn;
    d->Catrige2 = GameObject::Create("c2")->AddComponent<Image>();
    Frames(1);
    EXPECT_TRUE(menuBtn->interactable);
    holder->SetActive(true);
    Frames(1);
    EXPECT_FALSE(menuBtn->interactable);
    EXPECT_FALSE(pauseBtn->interactable);
    EXPECT_EQ(d->Catrige2->color, (Color{0, 0, 0, 1}));
}

TEST_F(Widgets, TheFaderClearsInAboutEightTenthsOfASecondAndStandsStillWhileFrozen) {
    OpenEmpty();
    SceneFader* fader = SceneFader::Instance();
    Image* image = fader->fadeOutUIImage;
    ASSERT_TRUE(image);
    Frames(23);
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f) << "a frozen game holds the fade";
    Time::SetTimeScale(1);
    Frames(22);
    EXPECT_TRUE(image->enabled());
    Frames(5);
    EXPECT_FALSE(image->enabled()) << "gone just after 0.8 s of running time";

    // Darkening, then the load; the event bus is emptied first.
    EventDispatcher::AddListener("anything", [] {});
    Ref<SceneFader> before = fader;
    fader->LoadScene("Game");
    Frames(40);
    EXPECT_TRUE(before.get());
    EXPECT_TRUE(image->enabled());
    Frames(10);
    EXPECT_FALSE(before.get()) << "the scene was loaded again";
    EXPECT_EQ(EventDispatcher::listenerCount(), 0u);
}

}  // namespace mirello
