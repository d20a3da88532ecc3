/*
 * Decides what a bullet does to one piece of a wall block. A brick piece is knocked out and
 * counted off on the block's WallCleanse, which clears the cell when the count reaches zero. Steel
 * only sounds, unless the bullet is the player's and the tank is at level 4; then the whole block
 * goes.
 */
#include "game/terrain/WallTrigger.hpp"

#include "base/Tags.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/terrain/WallCleanse.hpp"
#include "game/weapons/BulletController.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace mirello {
namespace {
AudioSource* SoundOfTag(const char* tag) {
    GameObject* holder = GameObject::FindWithTag(tag);
    return holder ? holder->GetComponent<AudioSource>() : nullptr;
}

// A sound that was not found is passed over in silence.
void Play(const Ref<AudioSource>& sound) {
    if (AudioSource* s = sound.get()) s->Play();
}
}  // namespace

void WallTrigger::ChangeState(bool invulnerable) {
    isInvulnarable = invulnerable;
    if (auto* look = gameObject()->GetComponent<SpriteRenderer>())
        look->sprite = invulnerable ? steelSprite : brickSprite;
    if (invulnerable && !gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void WallTrigger::Start() {
    // Thousands of pieces share two sound objects; once found, they stay found.
    if (!InvulbrickHitted) InvulbrickHitted = SoundOfTag(tags::kInvulBrickHitted);
    if (!brickHitted) brickHitted = SoundOfTag(tags::kBrickHitted);
}

void WallTrigger::OnTriggerEnter(BoxCollider& other) {
    // A piece knocked out by another bullet earlier in the same step still hears this one; it is gone.
    if (!gameObject()->activeInHierarchy()) return;
    if (!other.gameObject()->CompareTag(tags::kBullet)) return;
    if (!isInvulnarable) {
        Play(brickHitted);
        gameObject()->SetActive(false);
        // The piece is already inactive here, which does no harm: the search takes inactive
        // objects too.
        WallCleanse* block = WallCleanse::NearestAbove(*gameObject());
        // Four pieces take the count from 4 to 0, so the fourth one knocked out clears the block.
        if (block && --block->wallsAlive == 0) block->Cleanse();
        return;
    }
    Play(InvulbrickHitted);
    auto* bullet = other.gameObject()->GetComponent<BulletController>();
    // Climbs from the piece to the topmost parent and clears each WallCleanse on the way, without
    // touching wallsAlive.
    if (GameLevelProgress::playerTankLevel == 4 && bullet && bullet->playerOwner)
        for (GameObject* o = gameObject(); o; o = o->parent())
            for (WallCleanse* block : o->GetComponents<WallCleanse>()) block->Cleanse();
}

}  // namespace mirello
