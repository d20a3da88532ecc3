#include "services/crosspromo/HorizontalLayoutHack.hpp"

#include "platform/core/GameObject.hpp"

namespace mirello::Crosspromo {

void HorizontalLayoutHack::MoveTwoAppsToSideTable() {
    if (CommonAppsTable->childCount() <= 1) return;
    Transform& side = SideAppsTable->transform();
    CommonAppsTable->GetChild(0)->transform().SetParent(&side, true);
    // With only two apps there is no second to move.
    if (GameObject* next = CommonAppsTable->GetChild(1)) next->transform().SetParent(&side, true);
}

}  // namespace mirello::Crosspromo
