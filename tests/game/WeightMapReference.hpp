#pragma once
#include <cstdint>

#include "game/map/Grid.hpp"

namespace mirello::reference {

// The weight map built the long way, word for word as the wave is described: every sweep scans the
// whole grid, and the wave only stops at the start cell or after as many sweeps as the grid has
// cells. The game's BuildWeightMap must give the same map; the tests and the benchmark compare them.
inline Grid LiteralWeightMap(const Grid& map, int32_t startX, int32_t startY, int32_t targetX, int32_t targetY) {
    const int32_t mapHeight = map.rows(), mapWidth = map.columns();
    Grid cMap(mapHeight, mapWidth);
    for (int32_t i = 0; i < mapHeight; ++i)
        for (int32_t j = 0; j < mapWidth; ++j) {
            const int32_t code = map.At(i, j);
            const bool free = code == 0 || code == 6 || code == 8 || (code == 3 && j == startX && i == startY) ||
                              (code == 11 && (i == startY - 1 || j == startX + 1));
            cMap.Set(i, j, free ? -1 : -2);
        }
    // A target on the right or bottom edge puts some of these cells outside the grid; Grid ignores
    // writes there, and so does the game's version.
    cMap.Set(targetY, targetX, 0);
    cMap.Set(targetY, targetX + 1, -1);
    cMap.Set(targetY - 1, targetX, -1);
    cMap.Set(targetY - 1, targetX + 1, -1);

    // Cell (x, y) is column x of row y. A start outside the grid is never reached.
    auto at = [&](int32_t x, int32_t y) { return cMap.At(y, x, -1); };
    auto crossable = [](int32_t weight) { return weight != -2 && weight != 0; };
    int32_t step = 0;
    for (;;) {
        for (int32_t y = 0; y < mapHeight; ++y)
            for (int32_t x = 0; x < mapWidth; ++x) {
                if (at(x, y) != step) continue;
                if (x >= 1 && y >= 1 && at(x - 1, y) == -1 && crossable(at(x - 1, y - 1))) cMap.Set(y, x - 1, step + 1);
                if (y >= 2 && x + 1 < mapWidth && at(x, y - 2) == -1 && at(x + 1, y - 1) == -1 &&
                    crossable(at(x + 1, y - 2)))
                    cMap.Set(y - 1, x, step + 1);
                if (x + 2 < mapWidth && y >= 1 && at(x + 2, y) == -1 && at(x + 1, y - 1) == -1 &&
                    crossable(at(x + 2, y - 1)))
                    cMap.Set(y, x + 1, step + 1);
                if (y + 1 < mapHeight && x + 1 < mapWidth && at(x, y + 1) == -1 && crossable(at(x + 1, y + 1)))
                    cMap.Set(y + 1, x, step + 1);
            }
        ++step;
        if (at(startX, startY) != -1 || static_cast<int64_t>(step) > static_cast<int64_t>(mapWidth) * mapHeight) break;
    }
    return cMap;
}

}  // namespace mirello::reference
