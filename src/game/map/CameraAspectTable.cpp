/*
 * Picks a camera size by testing the ratio against a chain where the first match wins.
 */
#include "game/map/CameraAspectTable.hpp"

namespace mirello {

std::optional<float> OrthographicSizeForAspect(float a) {
    if (a > 0.4f && a < 0.45f) return 670;
    if (a > 1.3f && a < 1.35f) return 610;
    // Must precede the range around it, or 1.5 would give 725 instead of 540.
    if (a == 1.5f) return 540;
    if (a > 1.45f && a < 1.55f) return 725;
    if (a > 1.55f && a < 1.6f) return 570;
    if (a == 1.6f) return 500;
    if (a > 1.6f && a < 1.65f) return 510;
    if (a > 1.65f && a < 1.7f) return 480;
    if (a > 1.7f && a < 1.75f) return 470;
    if (a > 1.75f && a < 1.8f) return 450;
    if (a > 1.8f && a < 1.85f) return 460;
    if (a == 2.0f) return 450;
    return std::nullopt;
}

}  // namespace mirello
