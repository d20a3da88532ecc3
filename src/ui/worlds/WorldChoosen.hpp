#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class Text;

// Names three cartridge labels after the chosen world, once, when it first shows.
class WorldChoosen : public Component {
public:
    Text* fstC = nullptr;  // left to right
    Text* sndC = nullptr;
    Text* trdC = nullptr;

    void Start() override;
};

}  // namespace mirello
