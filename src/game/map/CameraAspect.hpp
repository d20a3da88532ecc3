#pragma once
#include "game/state/InGameMenu.hpp"
#include "platform/core/Component.hpp"

namespace mirello {

class Camera;
class TextMesh;
class GameObject;

// The camera it fits, and what the stored big layout moves at start.
struct CameraAspectLinks {
    Camera* camera = nullptr;
    // A developer label showing the ratio; the shipped scene carries none.
    TextMesh* textA = nullptr;
    GameObject* gameStart2 = nullptr;    // moved with the big-button layout
    ButtonLayout* bigButtons = nullptr;  // the in-game menu, whose layout switch the stored choice applies

    void Require(LinkCheck& check) const {
        check("camera", camera);
        check("gameStart2", gameStart2);
        check("bigButtons", bigButtons);
    }
};

// Fits the main camera to the screen's aspect ratio when the game scene starts. Every frame it
// also keeps the bottom band free for the banner and, on a screen too narrow for the table's size,
// widens the view until the field and the side panel fit across it.
class CameraAspect : public Linked<Component, CameraAspectLinks> {
public:
    // From the camera's centre, how far the view must reach left and right (world units): the
    // field's left border, and the side panel's labels (further off in the big layout, which moves
    // the panel right and the view left).
    static constexpr float kReachLeft = 16 * 26 / 2 + 32 + 8;
    static constexpr float kReachRight = 1047 - 16 * 26 + 16;
    static constexpr float kBigLayoutShift = 140;

    void Awake() override;
    void LateUpdate() override;

private:
    float chosenSize_ = 0;  // the table's size for the ratio, or the authored one
    void Fit();
};

}  // namespace mirello
