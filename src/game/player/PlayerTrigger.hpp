#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace mirello {

class AudioSource;
class BoxCollider;
class GameLevelProgress;
class KorablikBonus;
class PistoletBonus;
class ReleaseManager;
class Transform;

// The player's tank's damage, death and respawn: an enemy bullet takes the boat or a life.
class PlayerTrigger : public Component {
public:
    // The level's watcher, which stores itself here when it first becomes active.
    static inline Ref<GameLevelProgress> gameProgress;
    Template blow;
    ReleaseManager* RELEASETHEKRAKEN = nullptr;
    AudioSource* playerExplosion = nullptr;
    Transform* playerSprite = nullptr;
    PistoletBonus* playerPistolUp = nullptr;
    KorablikBonus* playerKorablikUp = nullptr;

    void Start() override;
    void OnTriggerEnter(BoxCollider& other) override;

    // Kills the tank now (an enemy bullet, or the grenade in an enemy's hands).
    void Death();
    void Die();
    // Puts the tank back at its start cell and plays its entrance again.
    void Respawn();
};

}  // namespace mirello
