#pragma once

namespace mirello {

class Button;
class GameObject;

// The menus' button on `o`: the sliced "button" plate as its graphic, "button_pressed" while it is
// pressed. Callers add a disabled look, a caption and handlers of their own.
Button* AddButtonPlate(GameObject* o);

}  // namespace mirello
