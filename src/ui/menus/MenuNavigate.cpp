#include "ui/menus/MenuNavigate.hpp"

#include "game/state/Tags.hpp"
#include "platform/core/GameObject.hpp"

namespace mirello {

void MenuNavigate::LateUpdate() {
    for (GameObject* blow : GameObject::FindGameObjectsWithTag(tags::kBlow)) Destroy(blow, kBlowLifetime);
}

void MenuNavigate::ResetToInitial() { currLevelSelected = 1; }

Json MenuNavigate::Dump() { return {{"currLevelSelected", currLevelSelected}}; }

}  // namespace mirello
