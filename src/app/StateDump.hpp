#pragma once
#include <filesystem>

#include "platform/core/Engine.hpp"
#include "platform/core/Json.hpp"

namespace mirello {

// The whole observable state as one JSON object (time, scene, state, settings, grid, objects).
Json BuildStateDump(const Engine& engine);
// Written as WriteOutputFile writes; false, with one error line in the log, when it is not.
bool WriteStateDump(const Engine& engine, const std::filesystem::path& file);

}  // namespace mirello
