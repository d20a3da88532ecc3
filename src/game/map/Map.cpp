/*
 * Turns the current level's picture into the shared static grids and a block object for each cell
 * the loader has an entry for. Awake fills the grids and starts Build, which places the copies,
 * records them in the static lists and frees the Menu button; EnablePause follows a second later.
 * ResetToInitial empties the same lists and grids.
 */
#include "game/map/Map.hpp"

#include "game/map/Block.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/map/Loader.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/terrain/BaseManager.hpp"
#include "game/terrain/Wall.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"

namespace mirello {

void Map::Awake() {
    GameLevelProgress::gameOverState = false;
    if (!loader) {
        Log::Error("Map has no loader; the level stays empty");
        map.clear();
        mapFPlayer.clear();
        mapWidth = mapHeight = 0;
        return;
    }
    map = loader->GetLevelMap(GameLevelProgress::currLevel);
    // Loaded a second time as a grid of its own: Build blanks the spawn cells in map only, so
    // mapFPlayer keeps their codes.
    mapFPlayer = loader->GetLevelMap(GameLevelProgress::currLevel);
    mapHeight = map.rows();
    mapWidth = map.columns();
    StartRoutine("Build", Build());
}

Routine Map::Build() {
    for (int32_t i = 0; i < mapHeight; ++i) {
        for (int32_t j = 0; j < mapWidth; ++j) {
            const BlockEntry* entry = loader->GetSpawnableObjectByMapId(map.At(i, j));
            if (!entry) continue;
            // Column 3, row 2 lands at x = 96 plus the entry's offset, y = 64.
            GameObject* copy = entry->prefab.Instantiate({kCellSize * j + entry->xOffset, kCellSize * i, 0}, 0);
            if (!copy) continue;
            auto* block = copy->GetComponent<Block>();
            // The copy's own Block decides the code; the catalogue entry is only the fallback.
            int32_t id = block ? block->mapId : entry->mapId;
            if (id == block::kBaseWall)
                if (auto* wall = copy->GetComponent<Wall>()) BaseManager::baseTexture.emplace_back(wall);
            if (id == block::kSpawn) {
                spawnObjects.emplace_back(copy);
                // FreeForEnemy refuses the spawn code, so left in the grid it would block enemy
                // tanks.
                map.Set(i, j, block::kEmpty);
            }
            allObject.emplace_back(copy);
        }
    }
    // Runs as its own routine, so its wait does not hold up the Menu button.
    StartRoutine("EnablePause", EnablePause());
    Menu->interactable = true;
    co_await NextFrame{};
}

Routine Map::EnablePause() {
    co_await WaitForSeconds{1};
    GameLevelProgress::RandomPermission = true;
    GameLevelProgress::timeStop = false;
    Pause->interactable = true;
}

void Map::ResetToInitial() {
    allObject.clear();
    spawnObjects.clear();
    map.clear();
    mapFPlayer.clear();
    mapWidth = mapHeight = 0;
}

Json Map::DumpGrid() {
    // Rows in index order: the first row is the bottom of the field.
    return {{"rows", mapHeight}, {"columns", mapWidth}, {"map", map}, {"mapFPlayer", mapFPlayer}};
}

}  // namespace mirello
