#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "MenuHarness.hpp"
#include "RenderHarness.hpp"
#include "game/state/StartMenuRecord.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/resources/Picture.hpp"
#include "platform/ui/Slider.hpp"

namespace mirello {

// The menus, the controls and the score screens are drawn from the same kept picture as the
// battlefield: every frame of a player's journey through them must look exactly as if the whole
// window had been drawn afresh (by a second window that keeps nothing).
class InterfaceLayer : public testing::MenuTest {
protected:
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Renderer> fresh;
    struct Seen {
        int frames = 0;
        int fromLayer = 0;  // frames that took nearly all their draws from the picture
        int mends = 0;      // pictures redrawn only where they changed
    };

    void SetUp() override {
        MenuTest::SetUp();
        renderer = testing::HeadlessTestRenderer(1280, 720);
        fresh = testing::HeadlessTestRenderer(1280, 720);
        ASSERT_TRUE(renderer && fresh);
        fresh->UseStaticLayers(false);
        renderer->Attach(engine, false);
    }
    void TearDown() override {
        renderer.reset();
        fresh.reset();
        MenuTest::TearDown();
    }

    // n frames, each compared with itself drawn afresh; `each` acts before the frame's step.
    Seen Watch(const std::string& what, int n, const std::function<void(int)>& each = {}) {
        Seen seen;
        for (int i = 0; i < n; ++i) {
            if (each) each(i);
            engine.Step(kFrame);
            // Drawn once a frame, over its own last frame.
            auto kept = renderer->Capture();
            const Renderer::FrameStats stats = renderer->lastFrame();
            seen.mends += stats.layerMends;
            renderer->Present();
            auto afresh = fresh->Capture();
            EXPECT_TRUE(kept && afresh);
            if (!kept || !afresh) return seen;
            EXPECT_TRUE(kept->TopDownPixels() == afresh->TopDownPixels()) << what << ", frame " << i;
            ++seen.frames;
            seen.fromLayer += stats.fromLayer * 10 >= stats.draws * 9;
        }
        return seen;
    }
    Vec2 Along(const char* name, float along) {
        const Rect r = Object(name)->GetComponent<RectTransform>()->ScreenRect();
        return {r.x + along * r.width, r.y + r.height / 2};
    }
};

TEST_F(InterfaceLayer, MenusPressesDragsAndTheScoreScreenLookAsIfDrawnAfresh) {
    // The world choice standing, the keys' frame moving over it and a button pressed.
    OpenEmpty();
    Object("Menu Background")->SetActive(true);
    Object("World Choice")->SetActive(true);
    const Seen standing = Watch("world choice", 60);
    EXPECT_GE(standing.fromLayer, 20) << "a standing menu is copied from the picture";
    const Seen framed = Watch("keys' frame", 40, [&](int i) {
        if (i == 0) Input::QueueKey("Down", true);
        if (i == 2) Input::QueueKey("Down", false);
    });
    const Seen pressed = Watch("sound pressed", 40, [&](int i) {
        const Vec2 at = Along("Sound", 0.5f);
        if (i == 0) Input::QueuePointer(at, 0);
        if (i == 20) Input::QueuePointer(at, 2);
    });
    // The frame and the pressed look, once steady, are mended into the picture.
    EXPECT_GE(framed.mends + pressed.mends, 2);

    // A level's controls over the field, the in-game menu, and a volume knob dragged end to end.
    OpenLevel();
    Watch("level", 40);
    Input::QueuePointer(Along("MenuButton", 0.5f), 0);
    Input::QueuePointer(Along("MenuButton", 0.5f), 2);
    Watch("menu opening", 45);
    ASSERT_EQ(Shown(), "Menu");
    const float before = Object("MusicVolume")->GetComponent<Slider>()->value();
    const Seen dragged = Watch("slider dragged", 60, [&](int i) {
        const Vec2 at = Along("MusicVolume", 0.05f + 0.9f * static_cast<float>(i) / 40.0f);
        if (i == 0) Input::QueuePointer(at, 0);
        if (i > 0 && i <= 40) Input::QueuePointer(at, 1);
        if (i == 40) Input::QueuePointer(at, 2);
    });
    EXPECT_NE(Object("MusicVolume")->GetComponent<Slider>()->value(), before) << "the knob was dragged";
    EXPECT_GE(dragged.fromLayer, 10) << "the menu around the knob comes from the picture";

    // The score screen with its record.
    OpenEmpty();
    StartMenuRecord::currScore = 22000;
    Object("High Score Screen")->SetActive(true);
    const Seen score = Watch("high score", 90);
    EXPECT_GE(score.fromLayer, 20);
}

}  // namespace mirello
