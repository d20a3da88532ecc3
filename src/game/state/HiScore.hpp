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

// The record caption's block reader and the record's label.
struct HiScoreLinks {
    Loader* loader = nullptr;
    Text* Score = nullptr;

    void Require(LinkCheck& check) const {
        check("loader", loader);
        check("Score", Score);
    }
};

// The high-score screen after a game with a new record: a second block caption and the score.
class HiScore : public Linked<Component, HiScoreLinks> {
public:
    std::vector<Ref<GameObject>> GameOverLoader;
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
