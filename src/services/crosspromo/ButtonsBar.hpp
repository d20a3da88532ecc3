#pragma once
#include "platform/core/Component.hpp"

namespace mirello {
class GameObject;
}

namespace mirello::Crosspromo {

// The bar's two buttons.
struct ButtonsBarLinks {
    GameObject* twitterButton = nullptr;
    GameObject* facebookButton = nullptr;

    void Require(LinkCheck& check) const {
        check("twitterButton", twitterButton);
        check("facebookButton", facebookButton);
    }
};

// The social buttons of the app list, each shown as the configuration says.
class ButtonsBar : public Linked<Component, ButtonsBarLinks> {
public:
    void OnEnable() override;
};

}  // namespace mirello::Crosspromo
