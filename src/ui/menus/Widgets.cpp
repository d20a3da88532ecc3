/*
 * Locks a few controls at start, keeps a process-wide table of named callbacks, and fades a screen
 * image through a routine. The fade and the table meet in FadeAndLoadScene, which waits out the
 * fade, empties the table and only then asks for the next scene.
 */
#include "ui/menus/Widgets.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"

namespace mirello {

void DisableMenuPause::Start() {
    menuBtn->interactable = false;
    pauseBtn->interactable = false;
    for (Image* picture : {Catrige1, Catrige2, Catrige3})
        if (picture) picture->color = {0, 0, 0, 1};
}

// Built on the first call, so code that runs during static initialisation can already use it.
std::map<std::string, std::vector<std::function<void()>>>& EventDispatcher::Listeners() {
    static std::map<std::string, std::vector<std::function<void()>>> listeners;
    return listeners;
}

void EventDispatcher::AddListener(const std::string& name, std::function<void()> listener) {
    Listeners()[name].push_back(std::move(listener));
}

void EventDispatcher::Dispatch(const std::string& name) {
    auto it = Listeners().find(name);
    if (it == Listeners().end()) return;
    // Adding under the same name could reallocate the vector in mid-loop. A listener removed
    // during the dispatch still runs this time.
    auto copy = it->second;  // a listener may add or remove others
    for (auto& listener : copy) listener();
}

void EventDispatcher::RemoveAllListeners() { Listeners().clear(); }

size_t EventDispatcher::listenerCount() {
    size_t n = 0;
    for (auto& [name, list] : Listeners()) n += list.size();
    return n;
}

void SceneFader::OnEnable() { StartRoutine("Fade", Fade(FadeDirection::Out)); }

void SceneFader::LoadScene(const std::string& sceneName) {
    StartRoutine("FadeAndLoadScene", FadeAndLoadScene(FadeDirection::In, sceneName));
}

Routine SceneFader::Fade(FadeDirection fadeDirection) {
    if (!fadeOutUIImage) co_return;
    const bool out = fadeDirection == FadeDirection::Out;
    float alpha = out ? 1.0f : 0.0f;
    if (!out) fadeOutUIImage->SetEnabled(true);
    // At 60 frames a second and fadeSpeed 0.8 a step is about 0.021, so a fade takes some 48
    // frames.
    while (out ? alpha >= 0 : alpha <= 1) {
        Color c = fadeOutUIImage->color;
        c.a = alpha;
        fadeOutUIImage->color = c;
        // Scaled time: a frozen game holds the fade.
        const float step = Time::deltaTime() / fadeSpeed;
        alpha += out ? -step : step;
        co_await NextFrame{};
    }
    if (out) fadeOutUIImage->SetEnabled(false);
}

// The name is taken by value because the routine outlives the caller's string.
Routine SceneFader::FadeAndLoadScene(FadeDirection fadeDirection, std::string sceneToLoad) {
    co_await Fade(fadeDirection);
    EventDispatcher::RemoveAllListeners();
    SceneManager::LoadScene(sceneToLoad);
}

}  // namespace mirello
