#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class MenuNavigate;

// The in-game menu whose panels shade the control.
struct ShadedByMenusLinks {
    MenuNavigate* menu = nullptr;

    void Require(LinkCheck& check) const { check("menu", menu); }
};

// A control drawn over the menus' canvas (the share button, which the world and level choices
// keep in reach): while one of the menus' modal panels shows (the in-game menu, its questions, the
// quit question) it is shaded as the controls under that panel's shade are, and takes no pointer.
class ShadedByMenus : public Linked<Component, ShadedByMenusLinks> {
public:
    // The control's opacity under a shade: about what shows through the menus' backdrop.
    static constexpr float kShaded = 0.15f;

    void LateUpdate() override;
};

}  // namespace mirello
