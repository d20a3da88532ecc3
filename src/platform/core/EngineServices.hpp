#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mirello {

class Drawable;
class SpriteAtlas;
struct InputState;
struct EventSystemState;

// What the engine's parts keep while an engine runs: the screen's size, the input, the UI's presses
// and focus, the work handed to the main thread, the drawables and the shared atlas. Every engine
// owns one, so an engine never sees what an earlier one left behind. Their static entry points
// (Screen, Input, EventSystem, MainThreadQueue, Drawable::All, SpriteAtlas::Shared) reach the
// running engine's.
class EngineServices {
public:
    EngineServices();
    ~EngineServices();
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    // The running engine's. With no engine running, a stand-by set: a window made before its
    // engine, or a test of one part alone, works on that.
    static EngineServices& Current();
    // The stand-by set back to a fresh one (the tests' reset; never while an engine runs on it).
    static void ResetStandby();

    struct ScreenSize {
        int width = 1280;
        int height = 720;
        float dpi = 96.0f;
    };
    ScreenSize screen;
    InputState& input() { return *input_; }
    EventSystemState& eventSystem() { return *eventSystem_; }
    // Tasks for the main thread; any thread may post, so MainThreadQueue alone touches them, under
    // its lock.
    std::vector<std::function<void()>> mainThreadTasks;
    // Every drawable of this engine's objects, and how many were ever made (their creation order).
    std::vector<Drawable*> drawables;
    uint64_t drawablesMade = 0;
    // The sprite atlas every sprite draws from; loaded on first use.
    std::shared_ptr<const SpriteAtlas> atlas;
    bool atlasTried = false;

private:
    std::unique_ptr<InputState> input_;
    std::unique_ptr<EventSystemState> eventSystem_;
};

}  // namespace mirello
