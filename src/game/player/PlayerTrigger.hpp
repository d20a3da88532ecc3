#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class GameLevelProgress;
class ReleaseManager;

// The player's tank's damage and respawn. So far: registering with the level flow and putting the
// tank back; the hits of enemy bullets come with the enemies.
class PlayerTrigger : public Component {
public:
    // The level's watcher, which stores itself here when it first becomes active.
    static inline Ref<GameLevelProgress> gameProgress;
    ReleaseManager* RELEASETHEKRAKEN = nullptr;

    void Start() override;
    // Puts the tank back at its start cell and plays its entrance again.
    void Respawn();
};

}  // namespace mirello
