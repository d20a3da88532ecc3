#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class AudioSource;
class BoxCollider;

// One of the four pieces of a wall block, tagged "wall"; bullets knock it out.
class WallTrigger : public Component {
public:
    std::string brickSprite;
    std::string steelSprite;
    bool isInvulnarable = false;

    // Shared by every piece of the level: the hit sounds of steel (and borders) and of brick.
    static inline Ref<AudioSource> InvulbrickHitted;
    static inline Ref<AudioSource> brickHitted;

    // Steel shows the steel look and stands a knocked-out piece up again; brick only changes the look.
    void ChangeState(bool invulnerable);

    void Start() override;
    void OnTriggerEnter(BoxCollider& other) override;
};

}  // namespace mirello
