#pragma once
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"

namespace mirello {

// The in-game menu of the battle screen, and the level chooser's shared cursor.
class Button;
class Pause;
class Joystick;
class GameObject;

class MenuNavigate : public Component {
public:
    Pause* scriptPause = nullptr;
    Joystick* scriptJoystick = nullptr;
    GameObject* Loading = nullptr;  // the loading overlay
    Button* PauseButton = nullptr;
    // The level chooser's cursor: 1..35, or 36 for its change-cartridge button.
    static inline int32_t currLevelSelected = 1;

    static constexpr float kBlowLifetime = 1.0f;

    // Explosions go one second after they are first seen.
    void LateUpdate() override;

    // Losing or regaining focus, going out of sight or coming back: the game never runs unseen.
    void OnApplicationFocus(bool) override { FocusChanged(); }
    void OnApplicationPause(bool) override { FocusChanged(); }
    void FocusChanged();

    static void ResetToInitial();
    static Json Dump();
};

}  // namespace mirello
