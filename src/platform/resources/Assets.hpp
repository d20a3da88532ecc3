#pragma once
#include "platform/resources/Resources.hpp"

namespace mirello {

// The game's shared resource finder (default search roots).
Resources& Assets();

}  // namespace mirello
