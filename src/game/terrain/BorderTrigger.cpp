/*
 * Plays a sound when a bullet enters a border piece. The first piece to find the sound stores it
 * for all of them, under the same tag that WallTrigger uses for steel.
 */
#include "game/terrain/BorderTrigger.hpp"

#include "base/Tags.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"

namespace mirello {

void BorderTrigger::Start() {
    if (bulletHitted) return;
    if (GameObject* holder = GameObject::FindWithTag(tags::kInvulBrickHitted))
        bulletHitted = holder->GetComponent<AudioSource>();
}

void BorderTrigger::OnTriggerEnter(BoxCollider& other) {
    if (!other.gameObject()->CompareTag(tags::kBullet)) return;
    if (AudioSource* sound = bulletHitted.get()) sound->Play();
}

}  // namespace mirello
