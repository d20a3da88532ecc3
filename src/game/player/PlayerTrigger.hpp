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

// The tank's entrance and its explosion.
struct PlayerTriggerLinks {
    Template blow;
    ReleaseManager* RELEASETHEKRAKEN = nullptr;

    void Require(LinkCheck& check) const {
        check("blow", blow);
        check("RELEASETHEKRAKEN", RELEASETHEKRAKEN);
    }
};

// The player's tank's damage, death and respawn: an enemy bullet takes the boat or a life.
class PlayerTrigger : public Linked<Component, PlayerTriggerLinks> {
public:
    // The level's watcher, which stores itself here when it first becomes active.
    static inline Ref<GameLevelProgress> gameProgress;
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
