#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"

namespace mirello {

// The fire buttons of the battle screen. A named press goes out to whoever listens (the tank).
class PlayerInput : public Component {
public:
    static inline Event<std::string> OnPlayerInput;
};

}  // namespace mirello
