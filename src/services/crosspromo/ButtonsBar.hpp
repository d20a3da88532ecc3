#pragma once
#include "platform/core/Component.hpp"

namespace mirello {
class GameObject;
}

namespace mirello::Crosspromo {

// The social buttons of the app list, each shown as the configuration says.
class ButtonsBar : public Component {
public:
    GameObject* twitterButton = nullptr;
    GameObject* facebookButton = nullptr;

    void OnEnable() override;
};

}  // namespace mirello::Crosspromo
