#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class AudioSource;
class GameObject;

// Freezes and resumes the game: time scale 0, every sound held, the pause picture shown and the
// tank deaf to its controls.
class Pause : public Component {
public:
    bool paused = false;
    AudioSource* soundPause = nullptr;
    GameObject* pauseSprite = nullptr;
    GameObject* pauseButtonClicked = nullptr;
    GameObject* BigPauseButtonClicked = nullptr;

    void ButtonClicked();
    void PauseMethod();
    void UnPause();

private:
    GameObject* PressedLook() const;
};

}  // namespace mirello
