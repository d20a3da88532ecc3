#pragma once
#include "platform/core/Component.hpp"

namespace mirello {
class GameObject;
}

namespace mirello::Crosspromo {

// The landscape app list shows two apps beside the banner and the rest below it.
class HorizontalLayoutHack : public Component {
public:
    GameObject* CommonAppsTable = nullptr;
    GameObject* SideAppsTable = nullptr;

    // The first and the third app go beside the banner.
    void MoveTwoAppsToSideTable();
};

}  // namespace mirello::Crosspromo
