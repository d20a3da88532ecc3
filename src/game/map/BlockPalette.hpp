#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/Math.hpp"

namespace mirello {

// One kind of battlefield block: its grid code, the pixel colour that stands for it in a level
// picture, and the character that stands for it in the level's text source.
struct BlockKind {
    int32_t code;
    Color32 colour;
    char symbol;
    std::string_view name;
};

namespace block {
inline constexpr int32_t kEmpty = 0;
inline constexpr int32_t kBrick = 1;
inline constexpr int32_t kSteel = 2;
inline constexpr int32_t kSpawn = 3;
inline constexpr int32_t kBaseWall = 5;
inline constexpr int32_t kForest = 6;
inline constexpr int32_t kWater = 7;
inline constexpr int32_t kEscalator = 8;
inline constexpr int32_t kBase = 9;

// Footprints the tanks write over the picture's codes while they drive: the player's tank all four
// of its cells, an enemy its anchor cell (the spawn point's code) and its other three cells.
inline constexpr int32_t kPlayerTank = 4;
inline constexpr int32_t kEnemyAnchor = kSpawn;
inline constexpr int32_t kEnemyBody = 11;
}  // namespace block

// The block catalogue in catalogue order. Colours only need to be distinct and readable on a
// contact sheet; the game draws its own art over them.
inline constexpr std::array<BlockKind, 9> kBlockPalette{{
    {block::kEmpty, {22, 24, 34, 255}, '.', "empty"},
    {block::kBrick, {186, 88, 52, 255}, '#', "brick"},
    {block::kSteel, {168, 178, 192, 255}, '@', "steel"},
    {block::kSpawn, {226, 58, 196, 255}, 'E', "enemy spawn"},
    {block::kBaseWall, {236, 164, 44, 255}, 'w', "base wall"},
    {block::kForest, {52, 148, 64, 255}, '%', "forest"},
    {block::kWater, {46, 104, 214, 255}, '~', "water"},
    {block::kEscalator, {214, 206, 70, 255}, '=', "escalator"},
    {block::kBase, {250, 250, 246, 255}, 'B', "base"},
}};

constexpr const BlockKind* FindBlockByCode(int32_t code) {
    for (const BlockKind& kind : kBlockPalette)
        if (kind.code == code) return &kind;
    return nullptr;
}

constexpr const BlockKind* FindBlockBySymbol(char symbol) {
    for (const BlockKind& kind : kBlockPalette)
        if (kind.symbol == symbol) return &kind;
    return nullptr;
}

// Exact match on all four channels; a translucent pixel is not a palette colour.
constexpr const BlockKind* FindBlockByColour(Color32 colour) {
    for (const BlockKind& kind : kBlockPalette)
        if (kind.colour == colour) return &kind;
    return nullptr;
}

// How the game reads a pixel: alpha is ignored, an unknown colour is an empty cell.
constexpr int32_t CodeOfPixel(Color32 pixel) {
    pixel.a = 255;
    const BlockKind* kind = FindBlockByColour(pixel);
    return kind ? kind->code : block::kEmpty;
}

}  // namespace mirello
