#include "Picture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include "game/map/BlockPalette.hpp"

namespace mirello::levels {

Picture PictureOfGrid(const LevelGrid& grid) {
    Picture picture;
    picture.height = static_cast<int>(grid.size());
    picture.width = grid.empty() ? 0 : static_cast<int>(grid[0].size());
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const BlockKind* kind = FindBlockByCode(grid[y][x]);
            picture.At(x, y) = kind ? kind->colour : Color32{0, 0, 0, 0};
        }
    }
    return picture;
}

Picture LoadPng(const std::string& path, std::string& error) {
    Picture picture;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = IMG_GetError();
        return picture;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return picture;
    }
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h);
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
        int y = rgba->h - 1 - row;  // surfaces run top-down, the game's rows bottom-up
        for (int x = 0; x < rgba->w; ++x)
            picture.At(x, y) = {src[4 * x], src[4 * x + 1], src[4 * x + 2], src[4 * x + 3]};
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return picture;
}

bool SavePng(const Picture& picture, const std::string& path, std::string& error) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    SDL_LockSurface(surface);
    for (int row = 0; row < picture.height; ++row) {
        auto* dst = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(row) * surface->pitch;
        int y = picture.height - 1 - row;
        for (int x = 0; x < picture.width; ++x) {
            Color32 c = picture.At(x, y);
            dst[4 * x] = c.r;
            dst[4 * x + 1] = c.g;
            dst[4 * x + 2] = c.b;
            dst[4 * x + 3] = c.a;
        }
    }
    SDL_UnlockSurface(surface);
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace mirello::levels
