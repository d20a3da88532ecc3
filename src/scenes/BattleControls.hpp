#pragma once

namespace mirello {

class GameObject;

// The battle screen's on-screen controls: the joystick (tagged "Joystick") at the bottom left and
// the two fire buttons at the bottom right, both in their normal and big looks.
GameObject* BuildBattleControls();

}  // namespace mirello
