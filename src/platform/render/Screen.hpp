#pragma once
#include "platform/core/EngineServices.hpp"

namespace mirello {

// The screen (window) size in pixels, kept up to date by the window backend: the running engine's
// (EngineServices). Without a window it is 1280 × 720.
class Screen {
public:
    static int width() { return Size().width; }
    static int height() { return Size().height; }
    static float dpi() { return Size().dpi; }
    static float aspect() {
        const auto& s = Size();
        return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
    }
    static void Set(int width, int height, float dpi = 96.0f) { Size() = {width, height, dpi}; }

private:
    static EngineServices::ScreenSize& Size() { return EngineServices::Current().screen; }
};

}  // namespace mirello
