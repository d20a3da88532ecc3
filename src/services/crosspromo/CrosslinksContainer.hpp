#pragma once
#include "platform/core/Component.hpp"

namespace mirello {
class GameObject;
}

namespace mirello::Crosspromo {

// Hands the two app-list panels to Main, for the coin to open the one that fits the screen.
class CrosslinksContainer : public Component {
public:
    GameObject* CrossLinksHorizontal = nullptr;
    GameObject* CrossLinksVertical = nullptr;

    void Awake() override;
};

}  // namespace mirello::Crosspromo
