#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class AudioSource;
class GameObject;

// The pause's sound, its picture over the field and the button's pressed looks.
struct PauseLinks {
    AudioSource* soundPause = nullptr;
    GameObject* pauseSprite = nullptr;
    GameObject* pauseButtonClicked = nullptr;
    GameObject* BigPauseButtonClicked = nullptr;

    void Require(LinkCheck& check) const {
        check("soundPause", soundPause);
        check("pauseSprite", pauseSprite);
        check("pauseButtonClicked", pauseButtonClicked);
        check("BigPauseButtonClicked", BigPauseButtonClicked);
    }
};

// Freezes and resumes the game: time scale 0, every sound held, the pause picture shown and the
// tank deaf to its controls.
class Pause : public Linked<Component, PauseLinks> {
public:
    bool paused = false;

    void ButtonClicked();
    void PauseMethod();
    void UnPause();

private:
    GameObject* PressedLook() const;
};

}  // namespace mirello
