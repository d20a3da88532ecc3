#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class MenuNavigate;

// A control drawn over the menus' canvas (the share button, which the world and level choices
// keep in reach): while one of the menus' modal panels shows (the in-game menu, its questions, the
// quit question) it is shaded as the controls under that panel's shade are, and takes no pointer.
class ShadedByMenus : public Component {
public:
    MenuNavigate* menu = nullptr;
    // The control's opacity under a shade: about what shows through the menus' backdrop.
    static constexpr float kShaded = 0.15f;

    void LateUpdate() override;
};

}  // namespace mirello
