/*
 * Switches the game between frozen and running. PauseMethod and UnPause each change the time
 * scale, the listener, the tank's permission and the looks together, and `paused` tells other
 * menus which side is current.
 */
#include "ui/menus/Pause.hpp"

#include "base/StoredKeys.hpp"
#include "game/player/PlayerController.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/storage/Settings.hpp"
#include "services/ads/API.hpp"

namespace mirello {

GameObject* Pause::PressedLook() const {
    // Both ways read the setting afresh, so a layout switched in between changes which look is put
    // out.
    return Settings::GetString(keys::kButtons) == "00" ? pauseButtonClicked : BigPauseButtonClicked;
}

void Pause::ButtonClicked() {
    if (paused)
        UnPause();
    else
        PauseMethod();
    // Every press, freezing or resuming, asks for an interstitial; the facade's interval decides.
    if (API* api = API::Existing()) {
        Log::Warning("interstitial asked of the local ad network");
        api->ShowFull();
    }
}

void Pause::PauseMethod() {
    if (Settings::GetString(keys::kVibro) == "01") Input::Vibrate();
    PressedLook()->SetActive(true);
    PlayerController::permissionActions = false;
    AudioListener::SetPause(true);
    // A volume of 0 skips the sound, which MenuNavigate::FocusChanged uses to freeze silently.
    // Otherwise the source must ignore the listener's pause, or it would be held too.
    if (AudioListener::volume() != 0) {
        soundPause->ignoreListenerPause = true;
        soundPause->Play();
    }
    Time::SetTimeScale(0);
    paused = true;
    pauseSprite->SetActive(true);
}

void Pause::UnPause() {
    // Never stored means on, as the sound switches show it.
    if (Settings::GetString(keys::kSound) != "00") AudioListener::SetVolume(1);
    PressedLook()->SetActive(false);
    paused = false;
    // Drops input gathered during the pause, before the tank listens again.
    Input::ResetInputAxes();
    Time::SetTimeScale(1);
    PlayerController::permissionActions = true;
    AudioListener::SetPause(false);
    pauseSprite->SetActive(false);
}

}  // namespace mirello
