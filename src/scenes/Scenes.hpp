#pragma once
#include <string>

#include "platform/core/Engine.hpp"

namespace mirello {

// Registers every scene of the game with its build index.
void RegisterScenes(Engine& engine);
const std::string& FirstScene();

}  // namespace mirello
