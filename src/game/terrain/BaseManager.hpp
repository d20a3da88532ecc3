#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class Wall;

// Runs the base wall's fortification; the map build hands it every base wall block.
class BaseManager : public Component {
public:
    static inline std::vector<Ref<Wall>> baseTexture;
};

}  // namespace mirello
