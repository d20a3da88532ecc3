/*
 * Answers game code's questions about time from the current engine's clock, and keeps one
 * process-wide folder setting for the app's files.
 */
#include "platform/core/Time.hpp"

#include "platform/core/Engine.hpp"
#include "platform/storage/SettingsStore.hpp"

namespace mirello {

float Time::deltaTime() {
    auto& c = Engine::Current().clock();
    return c.inFixedStep ? fixedDeltaTime : c.delta;
}
float Time::unscaledDeltaTime() { return Engine::Current().clock().unscaledDelta; }
// Narrowed to float, so precision fades in long runs: past 16384 s, neighbouring values lie about
// 2 ms apart. timeAsDouble keeps the full value for exact differences.
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
    auto& c = Engine::Current().clock();
    return c.inFixedStep ? c.fixedTime : c.gameTime;
}
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Current().clock().realTime); }
float Time::timeScale() { return Engine::Current().clock().timeScale; }
// A negative scale is stored as 0: SetTimeScale(-1) leaves timeScale() at 0.
void Time::SetTimeScale(float scale) { Engine::Current().clock().timeScale = scale < 0 ? 0 : scale; }
uint64_t Time::frameCount() { return Engine::Current().clock().frame; }
bool Time::inFixedStep() { return Engine::Current().clock().inFixedStep; }

int Application::targetFrameRate() { return Engine::Current().clock().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Engine::Current().clock().targetFrameRate = fps; }
void Application::Quit() { Engine::Current().RequestQuit(); }

namespace {
std::filesystem::path& DataPath() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

std::filesystem::path Application::persistentDataPath() {
    // An empty path means no folder was set, so setting an empty path brings the default back.
    if (DataPath().empty()) return SettingsStore::DefaultDataDir();
    return DataPath();
}
void Application::SetPersistentDataPath(std::filesystem::path folder) { DataPath() = std::move(folder); }

}  // namespace mirello
