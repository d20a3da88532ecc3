#pragma once
#include <vector>

#include "platform/core/Component.hpp"

namespace mirello {

class RectTransform;

// The carousel's cartridges it hides while parked outside the view.
struct ParkedOutOfSightLinks {
    std::vector<RectTransform*> items;

    void Require(LinkCheck& check) const { check("items", items); }
};

// On the cartridge row: a cartridge (or its caption) waiting at its parking place is neither drawn
// nor hit. A wide window shows more of the row than the reference screen does, and the parked
// ones would stand there beside the arrows; one that slides in shows from its first step.
class ParkedOutOfSight : public Linked<Component, ParkedOutOfSightLinks> {
public:
    void LateUpdate() override;
};

}  // namespace mirello
