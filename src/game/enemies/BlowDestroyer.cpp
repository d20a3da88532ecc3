/*
 * Plays the shared enemy death sound when an explosion starts with its flag set, and destroys a
 * score popup one second after its start.
 */
#include "game/enemies/BlowDestroyer.hpp"

#include "base/Tags.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"

namespace mirello {

void BlowDestroyer::Start() {
    // A failed lookup leaves the shared reference as an earlier explosion set it.
    if (GameObject* o = GameObject::FindWithTag(tags::kSoundDieAI)) SoundDieAI = o->GetComponent<AudioSource>();
    if (permissionSoundAIDie)
        if (AudioSource* sound = SoundDieAI.get()) sound->Play();
    StartRoutine(Wait());
}

Routine BlowDestroyer::Wait() { co_await WaitForSeconds{1}; }

void ScoreDestroy::Start() { StartRoutine(Wait()); }

Routine ScoreDestroy::Wait() {
    co_await WaitForSeconds{1};
    Destroy(gameObject());
}

}  // namespace mirello
