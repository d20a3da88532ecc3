#include "ui/menus/MenuNavigate.hpp"

#include "game/player/Joystick.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/Tags.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "ui/menus/Pause.hpp"

namespace mirello {

void MenuNavigate::LateUpdate() {
    for (GameObject* blow : GameObject::FindGameObjectsWithTag(tags::kBlow)) Destroy(blow, kBlowLifetime);
}

void MenuNavigate::FocusChanged() {
    if (scriptJoystick) scriptJoystick->Zero();
    bool loading = Loading && Loading->activeInHierarchy();
    // Before the pause button comes alive nothing could resume a freeze.
    bool resumable = !PauseButton || PauseButton->IsInteractable();
    if (scriptPause && !scriptPause->paused && !GameLevelProgress::gameOverState && !loading && resumable) {
        AudioListener::SetVolume(0);  // so the freeze makes no pause sound
        scriptPause->PauseMethod();
    }
}

void MenuNavigate::ResetToInitial() { currLevelSelected = 1; }

Json MenuNavigate::Dump() { return {{"currLevelSelected", currLevelSelected}}; }

}  // namespace mirello
