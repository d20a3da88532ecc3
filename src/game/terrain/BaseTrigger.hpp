#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class AudioSource;
class BoxCollider;

// On the base: any bullet that reaches it, the player's own too, loses the game.
class BaseTrigger : public Component {
public:
    static inline Ref<AudioSource> Explosion;

    void Start() override;
    void OnTriggerEnter(BoxCollider& other) override;
};

}  // namespace mirello
