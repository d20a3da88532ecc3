#pragma once
#include <cstdint>

#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;

// On a wall block's root: counts the pieces still to knock out, and frees the block's cell.
class WallCleanse : public Component {
public:
    int32_t wallsAlive = 4;

    // The cell becomes free (0) and the block with all its pieces goes away.
    void Cleanse();
    // The cell holds the base wall again (5); active flags stay as they are.
    void SetPositionOnMatrix();

    // The first one on the object or up its parents, inactive ones included.
    static WallCleanse* NearestAbove(GameObject& object);
};

}  // namespace mirello
