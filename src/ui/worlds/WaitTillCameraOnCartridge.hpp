#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;
class Pause;
class TextMesh;

// The shelf's labels, the drop it wakes and the cameras it swaps.
struct WaitTillCameraOnCartridgeLinks {
    TextMesh* frstC = nullptr;  // left to right
    TextMesh* scndC = nullptr;
    TextMesh* thrdC = nullptr;
    GameObject* ScriptCartridge = nullptr;  // inactive until woken
    GameObject* AnimatorObject = nullptr;   // its animation is off until woken
    GameObject* mainCam = nullptr;
    GameObject* CartridgeCam = nullptr;
    Pause* scriptPause = nullptr;

    void Require(LinkCheck& check) const {
        check("frstC", frstC);
        check("scndC", scndC);
        check("thrdC", thrdC);
        check("ScriptCartridge", ScriptCartridge);
        check("AnimatorObject", AnimatorObject);
        check("mainCam", mainCam);
        check("CartridgeCam", CartridgeCam);
        check("scriptPause", scriptPause);
    }
};

// Opens the cartridge drop: names the three cartridges after the chosen world, hands the screen to
// the cartridge camera and, after short pauses, wakes the drop and the cartridge's light.
class WaitTillCameraOnCartridge : public Linked<Component, WaitTillCameraOnCartridgeLinks> {
public:
    void Start() override;

private:
    Routine WaitTillStart();
};

}  // namespace mirello
