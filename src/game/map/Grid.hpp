#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/core/Json.hpp"

namespace mirello {

// A level grid of 32-bit codes indexed [row, column]; row 0 is the bottom row. One block of storage,
// row after row. Reads outside the grid give the caller's value for "outside"; writes there do
// nothing, so a tank at the edge never needs a bounds check of its own.
class Grid {
public:
    Grid() = default;
    Grid(int32_t rows, int32_t columns, int32_t fill = 0)
        : rows_(rows > 0 && columns > 0 ? rows : 0),
          columns_(rows > 0 && columns > 0 ? columns : 0),
          cells_(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), fill) {}
    // Rows bottom first; a short row is filled up with 0.
    Grid(std::initializer_list<std::initializer_list<int32_t>> rows) {
        int32_t columns = 0;
        for (auto& row : rows) columns = std::max(columns, static_cast<int32_t>(row.size()));
        *this = Grid(static_cast<int32_t>(rows.size()), columns);
        int32_t r = 0;
        for (auto& row : rows) {
            int32_t c = 0;
            for (int32_t code : row) Set(r, c++, code);
            ++r;
        }
    }

    int32_t rows() const { return rows_; }
    int32_t columns() const { return columns_; }
    bool empty() const { return cells_.empty(); }

    bool InBounds(int32_t row, int32_t column) const {
        return row >= 0 && row < rows_ && column >= 0 && column < columns_;
    }
    int32_t At(int32_t row, int32_t column, int32_t outside = 0) const {
        return InBounds(row, column) ? cells_[Index(row, column)] : outside;
    }
    void Set(int32_t row, int32_t column, int32_t code) {
        if (InBounds(row, column)) cells_[Index(row, column)] = code;
    }
    void clear() { *this = Grid(); }
    // The cells row after row, bottom row first, for loops over the whole grid.
    int32_t* data() { return cells_.data(); }
    const int32_t* data() const { return cells_.data(); }

    friend bool operator==(const Grid&, const Grid&) = default;

private:
    int32_t rows_ = 0;
    int32_t columns_ = 0;
    std::vector<int32_t> cells_;

    size_t Index(int32_t row, int32_t column) const {
        return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
    }
};

// In the dump a grid is a list of rows, the first row being the bottom of the field.
inline void to_json(Json& out, const Grid& grid) {
    out = Json::array();
    for (int32_t row = 0; row < grid.rows(); ++row) {
        Json cells = Json::array();
        for (int32_t column = 0; column < grid.columns(); ++column) cells.push_back(grid.At(row, column));
        out.push_back(std::move(cells));
    }
}

// The cell of a world position: each coordinate times 1/32, truncated toward zero.
inline int32_t CellOf(float worldCoordinate) { return static_cast<int32_t>(worldCoordinate * 0.03125f); }

constexpr float kCellSize = 32.0f;

}  // namespace mirello
