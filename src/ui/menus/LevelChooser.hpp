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

// The in-game menu, for the select key.
struct LevelCursorLinks {
    MenuNavigate* menu = nullptr;  // for the select key

    void Require(LinkCheck& check) const { check("menu", menu); }
};

// Moves the level choice's highlight (MenuNavigate::currLevelSelected) over the open levels and
// the world-choice button 36. The arrow keys and the d-pad are its four buttons; Return and
// gamepad A its select button.
class LevelCursor : public Linked<Component, LevelCursorLinks> {
public:
    void Start() override;
    void Update() override;

    void leftBtn_Clicked();
    void rightBtn_Clicked();
    void upBtn_Clicked();
    void downBtn_Clicked();
};

// A level button's looks.
struct ButtonEnablerLinks {
    // Both empty on the world button, which is never locked; the first level has no locked look,
    // being always open.
    GameObject* enabled = nullptr;
    GameObject* disabled = nullptr;
    // Shown while the highlight is on the button, beside the red number.
    GameObject* highlight = nullptr;

    void Require(LinkCheck& check) const { check("highlight", highlight); }
};

// One button of the level choice, named "1" to "36": the open or closed look, and its number in
// red while the highlight is on it.
class ButtonEnabler : public Linked<Component, ButtonEnablerLinks> {
public:
    using ButtonEnablerLinks::enabled;  // the look, not the component's own enabled()
    GameObject* text = nullptr;

    void Start() override;
    void Update() override;

private:
    int32_t number_ = 0;
    Text* Label() const;
};

}  // namespace mirello
