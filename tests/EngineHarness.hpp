#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ProcessState.hpp"

namespace mirello::testing {

// What outlives an engine, as a fresh process has it, before the test's engine is made and
// again once it is gone (ProcessState's one reset).
struct FreshProcess {
    FreshProcess() { ProcessState::ResetForTests(); }
    ~FreshProcess() { ProcessState::ResetForTests(); }
    FreshProcess(const FreshProcess&) = delete;
    FreshProcess& operator=(const FreshProcess&) = delete;
};

// The least engine: no window, fixed 1/60 s frames.
class EngineTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    // First, so that its second reset comes after the engine has gone.
    FreshProcess freshProcess;
    // Declared before the engine: components still write to it while the engine tears down.
    std::vector<std::string> journal;
    Engine engine;

    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    uint64_t frame() const { return engine.clock().frame; }
    // Steps frames until `done` holds, for answers that come from another thread; false after ten
    // seconds of real time.
    bool FramesUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames(1);
        }
        return true;
    }
};

// Writes every lifecycle step it sees into a shared journal as "<label>.<step>".
class Recorder : public Component {
public:
    Recorder(std::string label, std::vector<std::string>* journal) : label_(std::move(label)), journal_(journal) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& step) { journal_->push_back(label_ + "." + step); }

private:
    std::string label_;
    std::vector<std::string>* journal_;
};

}  // namespace mirello::testing
