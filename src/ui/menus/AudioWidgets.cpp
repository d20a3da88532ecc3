/*
 * Sets a slider or mute toggle from the audio manager's current volumes each time it is enabled,
 * and gives buttons one shared click sound.
 */
#include "ui/menus/AudioWidgets.hpp"

#include "audio/AudioManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Toggle.hpp"

namespace mirello {
namespace {
float Volume(bool music) { return music ? GameTool::AudioManager::musicVolume() : GameTool::AudioManager::sfxVolume(); }
}  // namespace

void SliderAudio::Awake() {
    if (!slider) slider = gameObject()->GetComponent<Slider>();
}

void SliderAudio::OnEnable() {
    // Set without notifying, so that showing the slider does not write the volume back.
    if (slider) slider->SetValueWithoutNotify(Volume(isMusic));
}

void ButtonSound::Awake() {
    toggle = gameObject()->GetComponent<Toggle>();
    // Click is static, so the subscription holds no pointer to this component.
    if (auto* button = gameObject()->GetComponent<Button>()) button->onClick.Subscribe(&ButtonSound::Click);
}

void ButtonSound::OnEnable() {
    if (toggle) toggle->SetIsOnWithoutNotify(Volume(isMusic) == 0);
}

void ButtonSound::Click() { GameTool::AudioManager::Instance()->Shot("button"); }

}  // namespace mirello
