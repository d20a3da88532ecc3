#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class AudioSource;

// On an enemy's explosion: plays the enemy explosion sound when the death asked for it.
class BlowDestroyer : public Component {
public:
    static inline Ref<AudioSource> SoundDieAI;
    bool permissionSoundAIDie = false;

    void Start() override;
    Routine Wait();
};

// On a score popup: gone a second after it shows.
class ScoreDestroy : public Component {
public:
    void Start() override;
    Routine Wait();
};

}  // namespace mirello
