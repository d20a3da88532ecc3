#pragma once
#include <string>

#include "game/GameHarness.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/Scenes.hpp"
#include "ui/menus/MenuNavigate.hpp"

namespace mirello::testing {

// The real "Game" scene with its menus, driven the way a player drives it: pointers at the
// controls' places on a 1280 x 720 screen and keys through the input, both routed by the UI.
class MenuTest : public GameTest {
    bool hooked_ = false;

protected:
    void SetUp() override {
        GameTest::SetUp();
        Input::Reset();
        EventSystem::Reset();
        Screen::Set(1280, 720);
        AudioListener::SetVolume(1);
        AudioListener::SetPause(false);
        // Once per engine: a second hook would take each frame's presses away again.
        if (!hooked_) engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
        hooked_ = true;
        RegisterScenes(engine);
    }
    void TearDown() override {
        Input::Reset();
        EventSystem::Reset();
        AudioListener::SetPause(false);
        AudioListener::SetVolume(1);
        Time::SetTimeScale(1);
        GameTest::TearDown();
    }

    // Level n of world w past its start screen (two seconds), its pause button alive (a second
    // later).
    void OpenLevel(int world = 1, int level = 1) {
        SetPlaytest(world, level);
        engine.LoadSceneNow("Game");
        Frames(190);
    }
    // The scene without a level: what the level start screen would show comes from the caller.
    void OpenEmpty() {
        engine.LoadSceneNow("Game");
        Frames(1);
    }

    // An object of the running scene by name, shown ones first.
    GameObject* Object(const std::string& name) const {
        GameObject* hidden = nullptr;
        for (auto& o : engine.objects()) {
            if (o->name != name || !o->live() || o->destroyRequested()) continue;
            if (o->activeInHierarchy()) return o.get();
            if (!hidden) hidden = o.get();
        }
        return hidden;
    }
    MenuNavigate* Menu() const {
        for (auto& o : engine.objects())
            if (o->live() && !o->destroyRequested())
                if (auto* m = o->GetComponent<MenuNavigate>()) return m;
        return nullptr;
    }
    std::string Shown() const { return Menu() ? Menu()->ShownPanel() : "no menu"; }

    // A click at the middle of the named control, through the UI's pointer routing.
    void Tap(const std::string& name) {
        GameObject* o = Object(name);
        ASSERT_TRUE(o) << name;
        Rect r = o->GetComponent<RectTransform>()->ScreenRect();
        Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        Input::QueuePointer(at, 0);
        Input::QueuePointer(at, 2);
        Frames(1);
    }
    void Key(const char* key) {
        Input::QueueKey(key, true);
        Frames(1);
        Input::QueueKey(key, false);
        Frames(1);
    }
};

}  // namespace mirello::testing
