#include "game/player/PlayerTrigger.hpp"

#include "game/map/BlockPalette.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/ReleaseManager.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/TankLayout.hpp"
#include "platform/core/GameObject.hpp"

namespace mirello {

void PlayerTrigger::Start() { GameLevelProgress::playerObject = this; }

void PlayerTrigger::Respawn() {
    GameObject* tank = gameObject();
    tank->transform().SetPosition({256, 32, 0});
    PlayerController::permissionActions = true;
    PlayerController::playerY = 1;
    PlayerController::playerX = 8;
    if (GameObject* picture = tank->GetChild(tank::kPicture)) picture->transform().SetRotation(0);
    tank->SetActive(true);
    if (RELEASETHEKRAKEN) RELEASETHEKRAKEN->StartRoutine("SpawnTank", RELEASETHEKRAKEN->SpawnTank());
    for (auto [row, column] : {std::pair{1, 8}, {0, 8}, {1, 9}, {0, 9}}) Map::map.Set(row, column, block::kPlayerTank);
}

}  // namespace mirello
