#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class Camera;
class TextMesh;
class GameObject;
class MenuNavigate;

// Fits the main camera to the screen's aspect ratio when the game scene starts.
class CameraAspect : public Component {
public:
    Camera* camera = nullptr;
    TextMesh* textA = nullptr;           // shows the ratio (a developer label)
    GameObject* gameStart2 = nullptr;    // moved with the big-button layout
    MenuNavigate* bigButtons = nullptr;  // the in-game menu, whose layout switch the stored choice applies

    void Awake() override;
};

}  // namespace mirello
