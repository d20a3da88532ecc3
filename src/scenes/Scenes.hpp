#pragma once
#include <string>

#include "platform/core/Engine.hpp"

namespace mirello {

// Registers every scene of the game with its build index.
void RegisterScenes(Engine& engine);
// The scene at build index 0, where every plain start begins.
const std::string& FirstScene();
// Opens the run's first scene. A playtest that opens another scene at once gets the first scene's
// start-up objects (language choice, ads facade) built into it.
bool OpenFirstScene(Engine& engine, const std::string& name);

}  // namespace mirello
