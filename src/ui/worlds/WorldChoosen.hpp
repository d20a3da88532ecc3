#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class Text;

// The strip's three world names.
struct WorldChoosenLinks {
    Text* fstC = nullptr;  // left to right
    Text* sndC = nullptr;
    Text* trdC = nullptr;

    void Require(LinkCheck& check) const {
        check("fstC", fstC);
        check("sndC", sndC);
        check("trdC", trdC);
    }
};

// Names three cartridge labels after the chosen world, once, when it first shows.
class WorldChoosen : public Linked<Component, WorldChoosenLinks> {
public:
    void Start() override;
};

}  // namespace mirello
