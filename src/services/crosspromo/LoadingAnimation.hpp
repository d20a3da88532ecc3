#pragma once
#include "platform/core/Component.hpp"

namespace mirello {
class GameObject;
}

namespace mirello::Crosspromo {

// The two rings that turn.
struct LoadingAnimationLinks {
    GameObject* OuterCircle = nullptr;
    GameObject* InnerCircle = nullptr;

    void Require(LinkCheck& check) const {
        check("OuterCircle", OuterCircle);
        check("InnerCircle", InnerCircle);
    }
};

// Two rings turning at different speeds while the app list loads.
class LoadingAnimation : public Linked<Component, LoadingAnimationLinks> {
public:
    void Update() override;
};

}  // namespace mirello::Crosspromo
