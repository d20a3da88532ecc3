#pragma once
#include <cstdint>
#include <filesystem>

namespace mirello {

// The running engine's clock, read the way game code reads it.
struct Time {
    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

    // Scaled duration of this frame; inside a fixed step, the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    // Scaled time since start; inside a fixed step, the time of that step.
    static float time();
    static double timeAsDouble();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
    static bool inFixedStep();
};

struct Application {
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static void Quit();
    // Whether the frame loop goes on without focus. The desktop loop always does; the flag is
    // kept for platforms that stop it.
    static bool runInBackground() { return runInBackground_; }
    static void SetRunInBackground(bool run) { runInBackground_ = run; }

    // The folder the app keeps its own files in (the settings store's folder once it is open).
    static std::filesystem::path persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path folder);

private:
    static inline bool runInBackground_ = false;
};

}  // namespace mirello
