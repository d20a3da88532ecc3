#pragma once
#include <cstdint>
#include <optional>

#include "platform/core/Json.hpp"

namespace mirello {

// The start menu's record: the last game's score, which the high-score screen shows, whether the
// stored progress has been read this run, and the screen's shape as first seen. The game writes
// and reads it; the start menu above it shows it. Its dump keeps the start menu's name.
class StartMenuRecord {
public:
    static inline int32_t currScore = 0;
    static inline bool fstLogged = false;
    // Screen width / height, taken when first asked for.
    static float Aspect();
    static void SetAspect(float aspect);

    static void ResetToInitial();
    static Json Dump();

private:
    static inline std::optional<float> aspect_;
};

}  // namespace mirello
