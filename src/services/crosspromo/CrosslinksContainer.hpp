#pragma once
#include "platform/core/Component.hpp"

namespace mirello {
class GameObject;
}

namespace mirello::Crosspromo {

// The landscape and portrait app lists.
struct CrosslinksContainerLinks {
    GameObject* CrossLinksHorizontal = nullptr;
    GameObject* CrossLinksVertical = nullptr;

    void Require(LinkCheck& check) const {
        check("CrossLinksHorizontal", CrossLinksHorizontal);
        check("CrossLinksVertical", CrossLinksVertical);
    }
};

// Hands the two app-list panels to Main, for the coin to open the one that fits the screen.
class CrosslinksContainer : public Linked<Component, CrosslinksContainerLinks> {
public:
    void Awake() override;
};

}  // namespace mirello::Crosspromo
