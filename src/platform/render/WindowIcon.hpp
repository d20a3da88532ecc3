#pragma once

struct SDL_Window;

namespace mirello {

// The desktop icon's picture (icons/mirello-64 of the game's data) on the window's title and task
// bar; a data folder without it leaves the desktop's default.
void SetWindowIcon(SDL_Window* window);
// The window class the desktop entry's StartupWMClass names; set before video starts.
void NameWindowClass();
inline constexpr const char* kWindowClass = "mirello";

}  // namespace mirello
