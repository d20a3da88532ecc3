#pragma once
#include <vector>

#include "game/bonuses/BonusesTrigger.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class Wall;

// Runs the base wall's fortification; the map build hands it every base wall block. Its own
// children show and hide with the wall.
class BaseManager : public Component {
public:
    static inline std::vector<Ref<Wall>> baseTexture;

    static constexpr float kSteelSeconds = 17;
    static constexpr float kBlinkSeconds = 0.5f;
    static constexpr float kGoneSeconds = 5;
    static constexpr const char* kWallRoutine = "BaseWall";

    void OnEnable() override;

    // The base defence taken: steel for the player, torn down for an enemy.
    void ToogleState(BonusesTrigger::Types type);
    void ToggleBaseFortifications(bool isInvulnarable);

    Routine Fortify();
    Routine DeFortify();

private:
    void PutBack();
    void TakeAway();
    void ShowChildren(bool shown);
};

}  // namespace mirello
