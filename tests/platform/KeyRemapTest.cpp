#include <SDL.h>
#include <gtest/gtest.h>

#include "EngineHarness.hpp"
#include "RenderHarness.hpp"
#include "platform/input/EventPump.hpp"
#include "platform/input/Input.hpp"

namespace mirello {

// A key the player remapped arrives from the desktop as the game key it stands for.
class KeyRemap : public testing::EngineTest {};

TEST_F(KeyRemap, APhysicalKeyActsAsItsGameKeyAndTheOthersKeepTheirs) {
    auto renderer = testing::HeadlessTestRenderer(64, 48);
    ASSERT_TRUE(renderer);
    renderer->Attach(engine);
    engine.RegisterScene("Empty", [] {});
    engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
    renderer->events().keyRemap = {{"J", "Space"}, {"Space", "K"}};
    auto key = [](SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    };
    struct Case {
        SDL_Scancode physical;
        const char* game;
        const char* notSeen;
    } cases[] = {
        {SDL_SCANCODE_J, "Space", "J"},      // remapped
        {SDL_SCANCODE_SPACE, "K", "Space"},  // a swap reaches the other way too
        {SDL_SCANCODE_A, "A", ""},           // not named: as it was
    };
    for (const Case& c : cases) {
        key(c.physical, true);
        engine.Step(kFrame);
        EXPECT_TRUE(Input::GetKeyDown(c.game)) << c.game;
        if (*c.notSeen) {
            EXPECT_FALSE(Input::GetKey(c.notSeen)) << c.notSeen;
        }
        key(c.physical, false);
        engine.Step(kFrame);
        EXPECT_TRUE(Input::GetKeyUp(c.game)) << c.game;
    }
    // A script's keys are the game's own already: J stays J.
    ASSERT_TRUE(EventPump::QueueKeyEvent(renderer->windowId(), "J", true));
    engine.Step(kFrame);
    EXPECT_TRUE(Input::GetKeyDown("J"));
    EXPECT_FALSE(Input::GetKey("Space"));
}

}  // namespace mirello
