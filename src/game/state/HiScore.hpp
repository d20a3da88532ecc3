#pragma once
#include <vector>

#include "game/map/Grid.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class GameObject;
class Loader;
class Text;

// The high-score screen after a game with a new record: a second block caption and the score.
class HiScore : public Component {
public:
    std::vector<Ref<GameObject>> GameOverLoader;
    Loader* loader = nullptr;
    Text* Score = nullptr;
    Grid map;
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    Vec3 spawnPosition{};

    // How far the caption moves right on a screen of aspect ratio `aspect` (width / height).
    static float Shift(float aspect);

    void Start() override;
    Routine CreateMap();
};

}  // namespace mirello
