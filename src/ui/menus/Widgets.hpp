#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/Singleton.hpp"

namespace mirello {

class Button;
class Image;

// The two buttons the loading overlay locks.
struct DisableMenuPauseLinks {
    Button* menuBtn = nullptr;
    Button* pauseBtn = nullptr;

    void Require(LinkCheck& check) const {
        check("menuBtn", menuBtn);
        check("pauseBtn", pauseBtn);
    }
};

// Locks the menu and pause buttons and blacks out three cartridge pictures when first shown.
class DisableMenuPause : public Linked<Component, DisableMenuPauseLinks> {
public:
    Image* Catrige1 = nullptr;
    Image* Catrige2 = nullptr;
    Image* Catrige3 = nullptr;

    void Start() override;
};

// The app's event bus: named events with listeners. The game itself registers none; the fader
// empties it before it loads another scene.
class EventDispatcher {
public:
    static void AddListener(const std::string& name, std::function<void()> listener);
    static void Dispatch(const std::string& name);
    static void RemoveAllListeners();
    static size_t listenerCount();

private:
    static std::map<std::string, std::vector<std::function<void()>>>& Listeners();
};

// The full-screen image it fades.
struct SceneFaderLinks {
    // Empty on the fresh instance the single-instance lookup makes in a scene without a fader.
    Image* fadeOutUIImage = nullptr;

    void Require(LinkCheck&) const {}
};

// A full-screen image that clears when the scene shows and darkens before another scene loads.
// Its fades run on scaled time: they stand still while the game is frozen.
class SceneFader : public Linked<SingletonComponent<SceneFader>, SceneFaderLinks> {
public:
    enum class FadeDirection { In = 0, Out = 1 };

    float fadeSpeed = 0.8f;  // seconds for one whole fade

    void OnEnable() override;
    // Darkens, then loads the scene; for scene buttons.
    void LoadScene(const std::string& sceneName);

    Routine Fade(FadeDirection fadeDirection);
    Routine FadeAndLoadScene(FadeDirection fadeDirection, std::string sceneToLoad);
};

}  // namespace mirello
