#pragma once
#include <vector>

#include "game/map/Grid.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class Loader;
class Button;
class GameObject;

// The level's picture reader and the two buttons the map build frees.
struct MapLinks {
    Loader* loader = nullptr;
    Button* Pause = nullptr;
    Button* Menu = nullptr;

    void Require(LinkCheck& check) const {
        check("loader", loader);
        check("Pause", Pause);
        check("Menu", Menu);
    }
};

// Builds the level when it is created: the picture into the grids, a block copy into every cell.
class Map : public Linked<Component, MapLinks> {
public:
    // One level at a time; the battlefield sweep empties the lists.
    static inline std::vector<Ref<GameObject>> allObject;
    static inline std::vector<Ref<GameObject>> spawnObjects;
    static inline Grid mapFPlayer;
    static inline Grid map;
    static inline int32_t mapWidth = 0;
    static inline int32_t mapHeight = 0;

    void Awake() override;

    static void ResetToInitial();
    static Json DumpGrid();

private:
    Routine Build();
    Routine EnablePause();
};

}  // namespace mirello
