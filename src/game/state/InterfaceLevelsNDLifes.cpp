#include "game/state/InterfaceLevelsNDLifes.hpp"

#include <string>

#include "game/state/GameLevelProgress.hpp"
#include "platform/render/TextMesh.hpp"

namespace mirello {

void InterfaceLevelsNDLifes::FixedUpdate() {
    if (PlayerLifes) PlayerLifes->text = std::to_string(GameLevelProgress::playerLifes);
    if (CurrentLevel) CurrentLevel->text = std::to_string(GameLevelProgress::currLevel);
}

}  // namespace mirello
