#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "MenuHarness.hpp"
#include "RenderHarness.hpp"
#include "audio/AudioManager.hpp"
#include "base/StoredKeys.hpp"
#include "game/map/Grid.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/HiScore.hpp"
#include "game/state/StartMenuRecord.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/resources/Picture.hpp"
#include "platform/services/LocalAds.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "ui/menus/AudioWidgets.hpp"
#include "ui/menus/InitializeMenu.hpp"
#include "ui/menus/Widgets.hpp"

namespace mirello {

class Layouts : public testing::MenuTest {
protected:
    // Equality is exact, with no tolerance, so a switch there and back has to restore the very
    // same floats. For a world object size keeps its default and z is not recorded.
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
        // A null object is left out of the map rather than failing here, so the caller has to
        // check the number of entries to know that nothing was missing.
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
    // These are offsets from the standard places, not final positions. FireButton1, for example,
    // moves by (-80, 180) and its height shrinks by 200, while the other five keep their size.
    const std::map<std::string, Place> moved = {
        {"canvas", {{-70, 0}, {}}},     {"mainCameraLook", {{-70, 0}, {}}},       {"interfacePos", {{70, 0}, {}}},
        {"pauseSprite", {{70, 0}, {}}}, {"FireButton1", {{-80, 180}, {0, -200}}}, {"FireButton2", {{130, -315}, {}}},
    };
    // Indexing a map adds a default place for an unknown name, so the check for six entries above
    // is what makes standard[name] a real position here.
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
    } screens[] = {{1280, 720}, {960, 720},   {1440, 720},  {1024, 768},
                   {1200, 500}, {2560, 1080}, {3840, 1080}, {720, 1280}};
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
            // The banner where the ad network places a standard one: bottom centre, a sixth of its
            // width to the right.
            const float bannerW = std::floor(BannerView::kWidthDp * mirello::Screen::dpi() / 160);
            const float bannerH = std::floor(BannerView::kHeightDp * mirello::Screen::dpi() / 160);
            const float bannerX = std::trunc(size.width / 2 - bannerW / 2 + bannerW / 6);
            const std::map<std::string, Box> parts = {
                {"banner", {bannerX, size.height - bannerH, bannerX + bannerW, float(size.height)}},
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
    // Both values are copied, not held by pointer, because the second OpenLevel builds the scene's
    // objects anew. The level label is hidden again by the time OpenLevel returns, but Object
    // falls back to hidden objects.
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

// The screens as the player sees them: drawn by the software renderer into an offscreen window of
// each shape and read back.
class ScreenPictures : public testing::MenuTest {
protected:
    std::unique_ptr<Renderer> renderer;
    struct Size {
        int width, height;
    };
    static constexpr Size kSizes[] = {{1280, 720}, {1024, 768}, {1200, 500}, {2560, 1080}, {3840, 1080}, {720, 1280}};

    void SetUp() override {
        MenuTest::SetUp();
        if (!renderer) renderer = testing::HeadlessTestRenderer(1280, 720);
        if (renderer) renderer->Attach(engine, false);
    }
    void Resize(Size size) {
        renderer->SetWindowSize(size.width, size.height);
        ASSERT_EQ(mirello::Screen::width(), size.width);
        ASSERT_EQ(mirello::Screen::height(), size.height);
    }
    Picture Shot() {
        std::optional<Picture> p = renderer->Capture();
        EXPECT_TRUE(p);
        return p ? *p : Picture{};
    }
    static Color32 At(const Picture& p, int x, int y) {
        return p.TopDownPixels()[static_cast<size_t>(y) * static_cast<size_t>(p.Width()) + static_cast<size_t>(x)];
    }
    Rect ScreenRectOf(const char* name) const {
        GameObject* o = Object(name);
        EXPECT_TRUE(o) << name;
        return o ? o->GetComponent<RectTransform>()->ScreenRect() : Rect{};
    }
    // Pixels of the rows [top, bottom) that are not `colour` and lie outside every rectangle of `spared`.
    static int Others(const Picture& p, int top, int bottom, Color32 colour, const std::vector<Rect>& spared) {
        int n = 0;
        for (int y = std::max(0, top); y < std::min(bottom, p.Height()); ++y)
            for (int x = 0; x < p.Width(); ++x) {
                bool inside = false;
                for (const Rect& r : spared)
                    inside = inside || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
                const Color32 c = At(p, x, y);
                if (!inside && (c.r != colour.r || c.g != colour.g || c.b != colour.b)) ++n;
            }
        return n;
    }
};

// While the curtains are closed they are all the player sees but the level's number and, on a
// world's first level, the newcomer's line: no control and no share button over them, at any
// window shape.
TEST_F(ScreenPictures, TheClosedCurtainsCoverTheWholeWindowAtEveryShape) {
    ASSERT_TRUE(renderer);
    for (Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Fresh();
        Resize(size);
        SetPlaytest(1, 1);
        engine.LoadSceneNow("Game");
        Frames(63);  // grown for 0.8 s, held for 0.4 s
        const Picture p = Shot();
        EXPECT_EQ(
            Others(p, 0, p.Height(), {99, 105, 115, 255}, {ScreenRectOf("Level Label"), ScreenRectOf("Newcomer Hint")}),
            0);
    }
}

// The menu's shade dims the share button as it dims the battle controls beside it.
TEST_F(ScreenPictures, TheMenusShadeDimsTheShareButton) {
    ASSERT_TRUE(renderer);
    OpenLevel();
    const Rect share = ScreenRectOf("ShareButton");
    const int x = static_cast<int>(share.x) + 6, y = static_cast<int>(share.y + share.height / 2);
    auto brightness = [&] {
        const Color32 c = At(Shot(), x, y);
        return c.r + c.g + c.b;
    };
    const int open = brightness();
    Tap("MenuButton");
    ASSERT_EQ(Shown(), "Menu");
    EXPECT_LT(brightness() * 3, open) << "undimmed: " << open;
}

// Once the chosen cartridge has dropped in, the level choice's header stands on the plain
// background: the shelf high above the field never shows behind it, however tall the window.
TEST_F(ScreenPictures, TheLevelChoiceShowsNoShelfBehindItsHeader) {
    ASSERT_TRUE(renderer);
    for (Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Fresh();
        Resize(size);
        GameLevelProgress::currWorld = "1";
        GameLevelProgress::WordSelected = true;
        GameLevelProgress::LevelSelected = false;
        engine.LoadSceneNow("Game");
        Frames(360);
        ASSERT_EQ(Shown(), "LevelChoice");
        ASSERT_TRUE(Object("Main Camera")->activeInHierarchy()) << "the drop is over";
        const Picture p = Shot();
        const Rect first = ScreenRectOf("1");
        std::vector<Rect> spared;
        // Each grown by the rounding of its edges and a button's pixel of shadow.
        for (const char* name : {"Chosen World", "Title", "MenuButton", "PauseButton", "ShareButton"}) {
            const Rect r = ScreenRectOf(name);
            spared.push_back({r.x - 4, r.y - 4, r.width + 8, r.height + 8});
        }
        // The shelf's light stays to blink for the chosen cartridge.
        Camera* camera = Object("Main Camera")->GetComponent<Camera>();
        const Vec2 light = camera->WorldToScreenPoint(Object("Cartridge Light")->transform().position());
        spared.push_back({light.x - 24, light.y - 24, 48, 48});
        // The background as it shows beside the grid, under the menus' shade.
        const Color32 background = At(p, 2, p.Height() / 2);
        EXPECT_EQ(Others(p, 0, static_cast<int>(first.y) - 16, background, spared), 0);
    }
}

// A wide window shows more of the cartridge row than the reference screen: beyond its arrows only
// the background shows, never the cartridges waiting off the row.
TEST_F(ScreenPictures, TheWorldChoiceShowsNoParkedCartridgeBesideItsArrows) {
    ASSERT_TRUE(renderer);
    for (Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Fresh();
        Resize(size);
        OpenEmpty();
        Object("Menu Background")->SetActive(true);
        Object("World Choice")->SetActive(true);
        Frames(60);
        const Picture p = Shot();
        const Rect left = ScreenRectOf("LeftArrow"), right = ScreenRectOf("RightArrow");
        const Color32 background = At(p, 1, static_cast<int>(left.y + left.height / 2));
        // The arrows' height (the cartridges' middle), from the screen's left edge to the left
        // arrow and from the right arrow to the right edge.
        const std::vector<Rect> row = {{left.x - 4, 0, right.x + right.width + 8 - left.x, float(p.Height())}};
        EXPECT_EQ(Others(p, static_cast<int>(left.y), static_cast<int>(left.y + left.height), background, row), 0);
    }
}

// A tall window's view reaches below the field, where the game-over caption waits to rise: while
// the level is played, and through the extra-life offer, nothing but the controls shows there.
TEST_F(ScreenPictures, BelowTheFieldOfATallWindowOnlyTheControlsShow) {
    ASSERT_TRUE(renderer);
    Resize({720, 1280});
    OpenLevel();
    for (const char* moment : {"playing", "offer"}) {
        SCOPED_TRACE(moment);
        if (std::string(moment) == "offer") {
            GameLevelProgress* progress = Object("Level Progress")->GetComponent<GameLevelProgress>();
            progress->rewardReady = [] { return true; };
            GameLevelProgress::playerLifes = 0;
            progress->startGameOver();
            Frames(2);
            ASSERT_TRUE(Object("Extra Life Offer")->activeInHierarchy());
        }
        const Picture p = Shot();
        Camera* camera = Object("Main Camera")->GetComponent<Camera>();
        const int below = static_cast<int>(camera->WorldToScreenPoint({0, -kCellSize, 0}).y) + 4;
        std::vector<Rect> controls;
        for (const char* name : {"Joystick", "Fire Button 1", "Fire Button 2"}) {
            const Rect r = ScreenRectOf(name);
            controls.push_back({r.x - 4, r.y - 4, r.width + 8, r.height + 8});
        }
        const Color32 background = At(p, 2, below + 2);
        EXPECT_EQ(Others(p, below, p.Height() - 40, background, controls), 0);
    }
}

// The record stands under the high-score caption, on the field, at every window shape.
TEST_F(ScreenPictures, TheRecordStandsUnderTheHighScoreCaption) {
    ASSERT_TRUE(renderer);
    for (Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Fresh();
        Resize(size);
        OpenEmpty();
        StartMenuRecord::currScore = 22000;
        GameObject* screen = Object("High Score Screen");
        screen->SetActive(true);
        Frames(3);
        Camera* camera = Object("Main Camera")->GetComponent<Camera>();
        float captionBottom = 0;
        for (auto& block : screen->GetComponent<HiScore>()->GameOverLoader)
            if (GameObject* b = block.get()) {
                const Vec3 at = b->transform().position();
                captionBottom = std::max(captionBottom, camera->WorldToScreenPoint({at.x, at.y - kCellSize / 2, 0}).y);
            }
        ASSERT_GT(captionBottom, 0);
        const float fieldBottom = camera->WorldToScreenPoint({0, 0, 0}).y;
        Text* record = screen->GetComponent<HiScore>()->Score;
        ASSERT_EQ(record->text, "22000");
        const Rect r = record->rectTransform()->ScreenRect();
        const float middle = r.y + r.height / 2;
        EXPECT_GT(middle - record->fontSize / 2, captionBottom) << "under the caption's letters";
        EXPECT_LT(middle + record->fontSize / 2, fieldBottom) << "over the field";
    }
}

// WCAG 2's relative luminance of a screen colour, and the contrast of two.
double Luminance(Color32 c) {
    auto channel = [](uint8_t v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double Contrast(Color32 a, Color32 b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A caption's contrast on its button as a player sees it: inside the control's frame, the colour
// most pixels have is the face, and the colour of at least 1% of them farthest from it is the
// caption's (the glyphs' solid middles, not their blended edges).
double CaptionContrast(const Picture& p, Rect r) {
    std::map<std::tuple<int, int, int>, int> counts;
    int total = 0;
    for (int y = static_cast<int>(r.y) + 6; y < static_cast<int>(r.y + r.height) - 6; ++y)
        for (int x = static_cast<int>(r.x) + 6; x < static_cast<int>(r.x + r.width) - 6; ++x) {
            if (x < 0 || y < 0 || x >= p.Width() || y >= p.Height()) continue;
            const Color32 c = p.TopDownPixels()[static_cast<size_t>(y) * p.Width() + x];
            ++counts[{c.r, c.g, c.b}];
            ++total;
        }
    if (counts.empty()) return 0;
    auto face =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    auto colour = [](std::tuple<int, int, int> t) {
        return Color32{static_cast<uint8_t>(std::get<0>(t)), static_cast<uint8_t>(std::get<1>(t)),
                       static_cast<uint8_t>(std::get<2>(t)), 255};
    };
    double best = 1;
    for (auto& [c, n] : counts)
        if (n * 100 >= total) best = std::max(best, Contrast(colour(c), colour(face)));
    return best;
}

// Every caption on a button reads at 4.5:1 or more: the start menu's, the in-game menu's, a
// question's answers, the level chooser's and the share button.
TEST_F(ScreenPictures, ButtonCaptionsReadAtFourAndAHalfToOne) {
    ASSERT_TRUE(renderer);
    auto measure = [&](const std::vector<const char*>& names) {
        const Picture p = Shot();
        for (const char* name : names) {
            SCOPED_TRACE(name);
            EXPECT_GE(CaptionContrast(p, ScreenRectOf(name)), 4.5);
        }
    };
    OpenEmpty();
    Object("Menu Background")->SetActive(true);
    Object("World Choice")->SetActive(true);
    Frames(60);
    measure({"Exit", "ShareButton"});

    Fresh();
    OpenLevel();
    Tap("MenuButton");
    ASSERT_EQ(Shown(), "Menu");
    Frames(30);
    measure({"Continue", "PlayAgain", "ChangeLevel", "BigButtons", "Leave"});
    Tap("PlayAgain");
    ASSERT_EQ(Shown(), "AgainConfirmation");
    Frames(30);
    measure({"Yes", "No"});
    Tap("No");
    Tap("ChangeLevel");
    ASSERT_EQ(Shown(), "LevelChoice");
    Frames(30);
    measure({"Select"});
}

using Widgets = testing::MenuTest;

// The slider has to follow the music volume, and each toggle has to follow the volume its isMusic
// flag picks, both on first showing and on every later one.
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
    // The volumes change while the panel is hidden. No frame runs between showing it again and the
    // checks, so the widgets have to read the volumes during SetActive itself.
    panel->SetActive(false);
    GameTool::AudioManager::SetMusicVolume(0.75f);
    // Close to silence but not zero, which proves that the mute toggle tests for exactly 0 and not
    // for a small volume.
    GameTool::AudioManager::SetSfxVolume(0.001f);
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(musicSlider->value(), 0.75f) << "picks up a volume changed elsewhere";
    EXPECT_FALSE(shown[1]->isOn());
}

// Pressed anywhere along its track, from end to end, a volume slider's knob stays on the track:
// what shows of the slider, and the focus frame drawn around it, is the track's own rectangle.
TEST_F(Widgets, AVolumeSlidersKnobStaysOnItsTrackFromEndToEnd) {
    OpenLevel();
    Tap("MenuButton");
    ASSERT_EQ(Shown(), "Menu");
    for (const char* name : {"MusicVolume", "EffectsVolume"})
        for (float along : {0.0f, 0.3f, 0.5f, 0.999f}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(along));
            GameObject* o = Object(name);
            ASSERT_TRUE(o);
            const Rect track = o->GetComponent<RectTransform>()->ScreenRect();
            const Vec2 at{track.x + along * track.width, track.y + track.height / 2};
            Input::QueuePointer(at, 0);
            Frames(1);
            Input::QueuePointer(at, 2);
            Frames(1);
            const Rect knob = o->GetComponent<Slider>()->handleRect.get()->ScreenRect();
            EXPECT_GE(knob.x, track.x - 0.01f);
            EXPECT_LE(knob.x + knob.width, track.x + track.width + 0.01f);
            // Under the pointer, as far as the track's ends let it go; the ends are 0 and 1.
            const float centre = std::clamp(at.x, track.x + knob.width / 2, track.x + track.width - knob.width / 2);
            EXPECT_NEAR(knob.x + knob.width / 2, centre, 0.5f);
            if (along == 0.0f || along > 0.99f) {
                EXPECT_FLOAT_EQ(o->GetComponent<Slider>()->value(), along > 0.5f ? 1.0f : 0.0f);
            }
        }
}

TEST_F(Widgets, EveryMenuButtonClicks) {
    OpenLevel();
    // Emptied after the level has opened, so that sounds from its start are not counted. The whole
    // vector is compared below, so a surplus entry fails the test just as a missing one does.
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
    // This frame runs with the holder still inactive, to show that the component changes nothing
    // until its object is shown.
    Frames(1);
    EXPECT_TRUE(menuBtn->interactable);
    holder->SetActive(true);
    Frames(1);
    EXPECT_FALSE(menuBtn->interactable);
    EXPECT_FALSE(pauseBtn->interactable);
    EXPECT_EQ(d->Catrige2->color, (Color{0, 0, 0, 1}));
}

// The frame counts assume 60 frames a second, where 0.8 s is 48 frames, and OpenEmpty has already
// run one of them.
TEST_F(Widgets, TheFaderClearsInAboutEightTenthsOfASecondAndStandsStillWhileFrozen) {
    OpenEmpty();
    SceneFader* fader = SceneFader::Instance();
    Image* image = fader->fadeOutUIImage;
    ASSERT_TRUE(image);
    // With the frame from OpenEmpty this makes 24 of 48 frames, so half the fade is left.
    Frames(23);
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f) << "a frozen game holds the fade";
    Time::SetTimeScale(1);
    // The 60 frozen frames do not count, so this stands at 46 frames, just short of the end; the
    // next five reach 51, past it.
    Frames(22);
    EXPECT_TRUE(image->enabled());
    Frames(5);
    EXPECT_FALSE(image->enabled()) << "gone just after 0.8 s of running time";

    // Darkening, then the load; the event bus is emptied first.
    EventDispatcher::AddListener("anything", [] {});
    // The Ref turns null when the fader is destroyed, which is how the reload is noticed. After
    // that, the plain pointers fader and image must not be used.
    Ref<SceneFader> before = fader;
    fader->LoadScene("Game");
    // Forty frames are about 0.67 s, so the screen is still darkening and the old scene is alive.
    // Ten more pass 0.8 s and the load has happened.
    Frames(40);
    EXPECT_TRUE(before.get());
    EXPECT_TRUE(image->enabled());
    Frames(10);
    EXPECT_FALSE(before.get()) << "the scene was loaded again";
    EXPECT_EQ(EventDispatcher::listenerCount(), 0u);
}

}  // namespace mirello
