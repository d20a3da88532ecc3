/*
 * Gives the SDL window its desktop identity: the icon goes onto a window that already exists,
 * while the class name goes into environment variables for SDL to find.
 */
#include "platform/render/WindowIcon.hpp"

#include <SDL.h>

#include <cstdlib>

#include "platform/core/Log.hpp"
#include "platform/resources/Assets.hpp"

namespace mirello {

void SetWindowIcon(SDL_Window* window) {
    auto picture = Assets().LoadPicture("icons/mirello-64");
    if (!picture) {
        Log::Debug("no window icon in the game's data");
        return;
    }
    const auto& pixels = picture->TopDownPixels();
    // The surface borrows these pixels instead of copying them, so `picture` has to outlive it; a
    // 64-pixel row has a pitch of 256 bytes.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(static_cast<const void*>(pixels.data())), picture->Width(),
                                           picture->Height(), 32, picture->Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
}

void NameWindowClass() {
    // A name set by whoever started the game stays.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
}

}  // namespace mirello
