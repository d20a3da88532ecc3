#pragma once
#include "platform/core/Component.hpp"

namespace mirello {
class GameObject;
}

namespace mirello::Crosspromo {

// Two rings turning at different speeds while the app list loads.
class LoadingAnimation : public Component {
public:
    GameObject* OuterCircle = nullptr;
    GameObject* InnerCircle = nullptr;

    void Update() override;
};

}  // namespace mirello::Crosspromo
