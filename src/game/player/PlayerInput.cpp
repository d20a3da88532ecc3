#include "game/player/PlayerInput.hpp"

#include "base/StoredKeys.hpp"
#include "game/weapons/WeaponController.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {

void PlayerInput::Show(GameObject* normal, GameObject* big, bool shown) {
    // Read at every press, so a changed layout applies at once.
    (Settings::GetString(keys::kButtons) == "00" ? normal : big)->SetActive(shown);
}

void PlayerInput::CheckWeapon() {
    GameObject* tank = GameObject::Find(kPlayerTankName);
    if (!tank) return;
    auto* weapon = tank->GetComponent<WeaponController>();
    if (!weapon) weapon = tank->AddComponent<WeaponController>();
    wC = weapon;
}

// The press fires through the tank alone, which fires once and only while it may act; firing here
// as well sent both bullets of the upper tank levels on one press, and fired during the pause.
void PlayerInput::PressButton(const std::string& buttonName) {
    if (OnPlayerInput.count() > 0) OnPlayerInput.Raise(buttonName);
    if (buttonName == "Fire1") {
        CheckWeapon();
        Show(ButtonFireClicked, BigButtonFireClicked, true);
    } else {
        Show(ButtonFireClicked2, BigButtonFireClicked2, true);
    }
}

void PlayerInput::Fire1() { PressButton("Fire1"); }

void PlayerInput::UnClickFire1() { Show(ButtonFireClicked, BigButtonFireClicked, false); }

void PlayerInput::Fire2() { PressButton("Fire2"); }

void PlayerInput::UnClick() { Show(ButtonFireClicked2, BigButtonFireClicked2, false); }

void PlayerInput::Update() {
    if (!wC)
        if (GameObject* tank = GameObject::Find(kPlayerTankName))
            if (auto* weapon = tank->GetComponent<WeaponController>()) wC = weapon;
    if (Input::GetKeyDown("Space") || Input::GetKeyDown("GamepadA")) PressButton("Fire1");
    if (Input::GetKeyUp("Space") || Input::GetKeyUp("GamepadA")) UnClickFire1();
    if (Input::GetKeyDown("LeftCtrl") || Input::GetKeyDown("K") || Input::GetKeyDown("GamepadB")) PressButton("Fire2");
    if (Input::GetKeyUp("LeftCtrl") || Input::GetKeyUp("K") || Input::GetKeyUp("GamepadB")) UnClick();
}

}  // namespace mirello
