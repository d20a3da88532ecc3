#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class GameObject;
class LevelData;

// Makes the level's twenty enemies a second after the level starts, hidden at the first three
// spawn points in turn, and lets them onto the field one at a time, at most four together.
class SpawnManager : public Component {
public:
    // Entry n - 1 is the roster of level number n, in every world.
    std::vector<const LevelData*> levels;
    int32_t curSpawn = 0;
    int32_t curTank = 0;
    bool permissionSpawn = true;

    // The level's enemy tanks in creation order, released or not.
    static inline std::vector<Ref<GameObject>> tanks;
    // The spawner of the running level, for the state dump.
    static inline Ref<SpawnManager> current;

    static constexpr int32_t kMaxOnField = 4;

    // The pause before a release is looked at: shorter as the level number grows.
    static float ReleasePause(int32_t level);

    void Start() override;
    void FixedUpdate() override;

    void spawnTanks();
    void tankSetActive();

    Routine WaitSec();
    Routine SpawnFormula();

    Json Dump() const;
};

}  // namespace mirello
