#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class GameObject;
class WeaponController;

// The fire buttons' pressed looks in both layouts.
struct PlayerInputLinks {
    GameObject* ButtonFireClicked = nullptr;
    GameObject* ButtonFireClicked2 = nullptr;
    GameObject* BigButtonFireClicked = nullptr;
    GameObject* BigButtonFireClicked2 = nullptr;

    void Require(LinkCheck& check) const {
        check("ButtonFireClicked", ButtonFireClicked);
        check("ButtonFireClicked2", ButtonFireClicked2);
        check("BigButtonFireClicked", BigButtonFireClicked);
        check("BigButtonFireClicked2", BigButtonFireClicked2);
    }
};

// The fire buttons of the battle screen. A named press goes out to whoever listens: the tank, which
// fires its gun while it may act. The pressed looks follow the layout the "Buttons" setting selects.
class PlayerInput : public Linked<Component, PlayerInputLinks> {
public:
    static inline Event<std::string> OnPlayerInput;
    // The name the player's tank object gets when the level creates it.
    static constexpr const char* kPlayerTankName = "PlayerTank";

    Ref<WeaponController> wC;

    void PressButton(const std::string& buttonName);
    // The same as PressButton("Fire1") and PressButton("Fire2").
    void Fire1();
    void UnClickFire1();
    void Fire2();
    void UnClick();

    // Keys and gamepad buttons press the fire buttons: Space and A are "Fire1", Left Ctrl, K and
    // B are "Fire2". Also finds the tank's gun while there is none.
    void Update() override;

private:
    void CheckWeapon();
    static void Show(GameObject* normal, GameObject* big, bool shown);
};

}  // namespace mirello
