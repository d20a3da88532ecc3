/*
 * Checks that what is set through the static calls for screen, input, UI events, main-thread work
 * and the shared atlas does not pass from one engine to the next. Each case pairs an action done
 * under one engine with a question about its trace. That engine is destroyed before a second is
 * built and asked, and a third then does the action and is asked itself, so a question that could
 * not answer yes fails as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineHarness.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/SpriteAtlas.hpp"
#include "platform/resources/Picture.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mirello {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// As the game's frame start has them: input, then the UI's routing of it.
void HangInInput(Engine& engine) {
    engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
    EventSystem::Install(engine);
}

// A button over the whole screen.
Button* WholeScreenButton() {
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->referenceResolution = {1280, 720};
    auto* o = GameObject::Create("Button", canvas);
    o->AddComponent<RectTransform>()->Place({0, 1}, {1280, 720}, {0, 0}, {0, 1});
    o->AddComponent<Image>();
    return o->AddComponent<Button>();
}

// What one engine leaves behind, done as the game does it, and whether the engine running now
// sees it (asked once, as the first thing that engine does).
struct Leftover {
    const char* what;
    std::function<void(Engine&)> leave;
    std::function<bool()> seen;
};

TEST(EngineServices, AnEngineSeesNothingThatTheOneBeforeItLeft) {
    testing::FreshProcess fresh;
    // Both outlive the engines of a case, because the lambdas below hold them by reference: one
    // records that the posted job ran, the other which atlas was shared.
    bool ran = false;
    uint64_t atlasLeft = 0;
    const Leftover cases[] = {
        {"a window's size", [](Engine&) { Screen::Set(320, 240, 48); },
         [] { return Screen::width() == 320 || Screen::height() == 240 || Screen::dpi() == 48; }},
        {"a held key",
         [](Engine& e) {
             // The queued key is taken by the BeginFrame hook during Step, so the hooks must be in
             // place before the step.
             HangInInput(e);
             Input::QueueKey("Space", true);
             e.Step(kFrame);
         },
         [] { return Input::GetKey("Space"); }},
        {"a key not yet taken", [](Engine&) { Input::QueueKey("Return", true); },
         [] {
             // The key is still queued here, so the question runs BeginFrame itself; without it, a
             // leftover in the queue would go unnoticed.
             Input::BeginFrame();
             return Input::GetKeyDown("Return");
         }},
        {"a press of the mouse",
         [](Engine& e) {
             HangInInput(e);
             WholeScreenButton();
             Input::QueuePointer({10, 10}, 0);
             e.Step(kFrame);
         },
         [] { return EventSystem::IsPressing(0); }},
        {"a control in focus",
         [](Engine& e) {
             HangInInput(e);
             Button* button = WholeScreenButton();
             e.Step(kFrame);
             EventSystem::SetSelected(button);
         },
         [] { return EventSystem::selected() != nullptr; }},
        {"work posted for the main thread", [&ran](Engine&) { MainThreadQueue::Post([&ran] { ran = true; }); },
         [&ran] {
             MainThreadQueue::RunPending();
             return ran;
         }},
        {"the atlas in use",
         [&atlasLeft](Engine&) {
             auto atlas = SpriteAtlas::Parse(Picture::FromPixels(4, 4, std::vector<Color32>(16)), R"({"sprites": {}})");
             ASSERT_TRUE(atlas);
             atlasLeft = atlas->id();
             SpriteAtlas::SetShared(std::make_shared<const SpriteAtlas>(std::move(*atlas)));
         },
         [&atlasLeft] { return SpriteAtlas::Shared() && SpriteAtlas::Shared()->id() == atlasLeft; }},
    };
    for (const Leftover& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts false for each case, so a true under the second engine means that the job ran
        // while the first was torn down, or was still queued.
        ran = false;
        {
            // The inner scope ends the first engine before the second is constructed; the two are
            // not alive together.
            Engine first;
            c.leave(first);
        }
        {
            Engine second;
            EXPECT_FALSE(c.seen()) << "the next engine sees it";
        }
        // The case itself holds: the engine that did it sees it.
        Engine third;
        c.leave(third);
        EXPECT_TRUE(c.seen()) << "the engine itself sees it";
    }
}

}  // namespace
}  // namespace mirello
