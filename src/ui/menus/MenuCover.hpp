#pragma once
#include <vector>

#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;

// On the menu backdrop: while it shows, the battle screen's controls under it are neither drawn
// nor hit by the pointer; they keep their active and interactable states, so closing the menu
// gives them back as they were. The start menu also hides `startMenuOnly` (the menu button, which
// has nothing to open there).
class MenuCover : public Component {
public:
    std::vector<GameObject*> covered;
    std::vector<GameObject*> startMenuOnly;
    GameObject* menuWordUI = nullptr;

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Apply(bool menuShown);
};

}  // namespace mirello
