#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class Camera;
class GameObject;

// The two cameras and the falling cartridge the one rides down with.
struct CameraOnCartridgeLinks {
    Camera* mainCam = nullptr;
    Camera* forCartridge = nullptr;
    GameObject* Cartridge = nullptr;

    void Require(LinkCheck& check) const {
        check("mainCam", mainCam);
        check("forCartridge", forCartridge);
        check("Cartridge", Cartridge);
    }
};

// The cartridge camera: it rides down with the dropping cartridge while its zoom and its screen
// rectangle grow towards the main camera's, then slides down to the main view and gives the screen
// back to the main camera.
class CameraOnCartridge : public Linked<Component, CameraOnCartridgeLinks> {
public:
    bool started = false;  // the closing slide has begun

    // The drop ends this far above the main camera.
    static constexpr float kDropEnd = 575;
    static constexpr float kDropStep = 50;   // units a frame, whatever the frame's length
    static constexpr float kSlideStep = 15;  // units a frame

    void Update() override;

private:
    Routine CorNormPosition();
};

}  // namespace mirello
