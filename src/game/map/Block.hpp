#pragma once
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mirello {

// On every block template and so on every placed copy: its grid code and picture colour.
class Block : public Component {
public:
    int32_t mapId = 0;
    Color32 colorId{0, 0, 0, 255};
    float xOffset = 0;
    int32_t blockX = 0;
    int32_t blockY = 0;

    void Start() override;
};

}  // namespace mirello
