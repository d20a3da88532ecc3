#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirello {

// A level grid of 32-bit codes indexed [row][column]; row 0 is the bottom row.
using Grid = std::vector<std::vector<int32_t>>;

inline Grid MakeGrid(int rows, int columns) {
    return Grid(static_cast<size_t>(rows), std::vector<int32_t>(static_cast<size_t>(columns), 0));
}

// The cell of a world position: each coordinate times 1/32, truncated toward zero.
inline int32_t CellOf(float worldCoordinate) { return static_cast<int32_t>(worldCoordinate * 0.03125f); }

constexpr float kCellSize = 32.0f;

}  // namespace mirello
