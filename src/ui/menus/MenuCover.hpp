#pragma once
#include <vector>

#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;

// What the menus hide, and the start menu that keeps some of it.
struct MenuCoverLinks {
    std::vector<GameObject*> covered;
    std::vector<GameObject*> startMenuOnly;
    GameObject* menuWordUI = nullptr;

    void Require(LinkCheck& check) const {
        check("covered", covered);
        check("startMenuOnly", startMenuOnly);
        check("menuWordUI", menuWordUI);
    }
};

// On the menu backdrop: while it shows, the battle screen's controls under it are neither drawn
// nor hit by the pointer; they keep their active and interactable states, so closing the menu
// gives them back as they were. The start menu also hides `startMenuOnly` (the menu button, which
// has nothing to open there).
class MenuCover : public Linked<Component, MenuCoverLinks> {
public:
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Apply(bool menuShown);
};

}  // namespace mirello
