#include "game/terrain/BaseTrigger.hpp"

#include "base/StoredKeys.hpp"
#include "base/Tags.hpp"
#include "game/player/PlayerTrigger.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {

void BaseTrigger::Start() {
    if (Explosion) return;
    if (GameObject* holder = GameObject::FindWithTag(tags::kExplosion)) Explosion = holder->GetComponent<AudioSource>();
}

void BaseTrigger::OnTriggerEnter(BoxCollider& other) {
    if (!other.gameObject()->CompareTag(tags::kBullet)) return;
    if (Settings::GetString(keys::kVibro) == "01") OsBridge::Vibrate();
    if (AudioSource* sound = Explosion.get()) sound->Play();
    // The base stands on four cells, each its own copy: every copy shows the fallen base.
    for (BaseTrigger* quarter : FindObjectsOfType<BaseTrigger>())
        if (auto* look = quarter->gameObject()->GetComponentInChildren<Animator>(true))
            look->SetBool("IsDestroyed", true);
    // Not 0: a fallen base is never offered an extra life.
    GameLevelProgress::playerLifes = -1;
    if (GameLevelProgress* progress = PlayerTrigger::gameProgress.get()) {
        progress->startGameOver();
        progress->disableMenuPause();
    }
}

}  // namespace mirello
