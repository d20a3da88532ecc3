#pragma once
#include <memory>
#include <vector>

#include "game/map/Loader.hpp"

namespace mirello {

// The battlefield's block catalogue: one template per block kind of the level pictures.
std::vector<std::shared_ptr<const BlockEntry>> BattlefieldCatalogue();
// The block captions' catalogue (game over, high score): brick and steel letters.
std::vector<std::shared_ptr<const BlockEntry>> CaptionCatalogue();

}  // namespace mirello
