#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.hpp"

namespace mirello {

// What Input keeps for one engine (EngineServices); Input.cpp alone reads it.
struct InputState {
    struct Key {
        bool held = false, down = false, up = false;
        bool spent = false;      // taken by a panel: reads released until the key is let go
        bool swallowed = false;  // went down while captured: the game does not see it held
    };
    std::map<std::string, Key, std::less<>> keys;  // found by string_view, no copies
    std::vector<std::pair<std::string, bool>> queuedKeys;
    std::vector<Input::PointerEvent> queuedPointer, framePointer;
    std::vector<std::string> queuedDrops, frameDrops;
    Vec2 pointer{};
    Vec2 stick{}, queuedStick{};
    bool stickQueued = false;
    bool pointerHeld = false;
    bool suppressed = false;  // after a reset, everything reads released for the rest of the frame
    bool anyDown = false;
    bool captured = false;
};

}  // namespace mirello
