#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace mirello {

class GameObject;

// The enemy icon the panel copies twenty times.
struct InterfaceAILinks {
    Template InterfAITank;

    void Require(LinkCheck& check) const { check("InterfAITank", InterfAITank); }
};

// The side panel's block of twenty enemy icons: the enemies of the level still to come.
class InterfaceAI : public Linked<Component, InterfaceAILinks> {
public:
    Vec3 PosInterfAI{865, 725, 0};
    // Index 0 to 19 in creation order; the spawner hides icon 19 - t when enemy t enters.
    static inline std::vector<Ref<GameObject>> InterfaceAIList;

    static constexpr float kIconStep = 33;

    void Start() override;
};

}  // namespace mirello
