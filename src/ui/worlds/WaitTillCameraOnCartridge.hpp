#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;
class Pause;
class TextMesh;

// Opens the cartridge drop: names the three cartridges after the chosen world, hands the screen to
// the cartridge camera and, after short pauses, wakes the drop and the cartridge's light.
class WaitTillCameraOnCartridge : public Component {
public:
    TextMesh* frstC = nullptr;  // left to right
    TextMesh* scndC = nullptr;
    TextMesh* thrdC = nullptr;
    GameObject* ScriptCartridge = nullptr;  // inactive until woken
    GameObject* AnimatorObject = nullptr;   // its animation is off until woken
    GameObject* mainCam = nullptr;
    GameObject* CartridgeCam = nullptr;
    Pause* scriptPause = nullptr;

    void Start() override;

private:
    Routine WaitTillStart();
};

}  // namespace mirello
