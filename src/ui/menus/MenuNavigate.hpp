#pragma once
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"

namespace mirello {

// The in-game menu of the battle screen, and the level chooser's shared cursor.
class MenuNavigate : public Component {
public:
    // The level chooser's cursor: 1..35, or 36 for its change-cartridge button.
    static inline int32_t currLevelSelected = 1;

    static constexpr float kBlowLifetime = 1.0f;

    // Explosions go one second after they are first seen.
    void LateUpdate() override;

    static void ResetToInitial();
    static Json Dump();
};

}  // namespace mirello
