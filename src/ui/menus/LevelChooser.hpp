#pragma once
#include <cstdint>

#include "platform/core/Component.hpp"

namespace mirello {

class Button;
class GameObject;
class MenuNavigate;
class Text;

// A level of the current world can be played once the level before it has been won; level 1
// always can.
bool LevelOpen(int32_t level);
bool LevelWon(int32_t level);

// Moves the level choice's highlight (MenuNavigate::currLevelSelected) over the open levels and
// the world-choice button 36. The arrow keys and the d-pad are its four buttons; Return and
// gamepad A its select button.
class LevelCursor : public Component {
public:
    MenuNavigate* menu = nullptr;  // for the select key

    void Start() override;
    void Update() override;

    void leftBtn_Clicked();
    void rightBtn_Clicked();
    void upBtn_Clicked();
    void downBtn_Clicked();
};

// One button of the level choice, named "1" to "36": the open or closed look, and its number in
// red while the highlight is on it.
class ButtonEnabler : public Component {
public:
    GameObject* enabled = nullptr;
    GameObject* disabled = nullptr;
    GameObject* text = nullptr;
    // Shown while the highlight is on the button, beside the red number.
    GameObject* highlight = nullptr;

    void Start() override;
    void Update() override;

private:
    int32_t number_ = 0;
    Text* Label() const;
};

}  // namespace mirello
