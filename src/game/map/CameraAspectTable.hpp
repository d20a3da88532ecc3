#pragma once
#include <optional>

namespace mirello {

// The camera's orthographic size for a screen aspect ratio (width / height). Every range is
// open; a ratio outside all of them keeps the authored size (none).
std::optional<float> OrthographicSizeForAspect(float aspect);

}  // namespace mirello
