#pragma once
#include "platform/core/Component.hpp"

namespace mirello {
class GameObject;
}

namespace mirello::Crosspromo {

// The two tables it lays side by side.
struct HorizontalLayoutHackLinks {
    GameObject* CommonAppsTable = nullptr;
    GameObject* SideAppsTable = nullptr;

    void Require(LinkCheck& check) const {
        check("CommonAppsTable", CommonAppsTable);
        check("SideAppsTable", SideAppsTable);
    }
};

// The landscape app list shows two apps beside the banner and the rest below it.
class HorizontalLayoutHack : public Linked<Component, HorizontalLayoutHackLinks> {
public:
    // The first and the third app go beside the banner.
    void MoveTwoAppsToSideTable();
};

}  // namespace mirello::Crosspromo
