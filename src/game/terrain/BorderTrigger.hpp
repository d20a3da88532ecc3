#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class AudioSource;
class BoxCollider;

// On each border piece of the field: a bullet ringing against the edge. The bullet ends itself.
class BorderTrigger : public Component {
public:
    static inline Ref<AudioSource> bulletHitted;

    void Start() override;
    void OnTriggerEnter(BoxCollider& other) override;
};

}  // namespace mirello
