#pragma once
#include <cstdio>
#include <string>

#include "platform/core/Math.hpp"

namespace testing {

// An automation script written as a player's session in the construction editor goes: taps of
// keys, clicks, waits, one after another on the run's clock. The screen is 1280 x 720.
struct ConstructionSession {
    std::string text;
    double t = 1;
    // Between a key's or a button's down and up, and after the up; a real window's frames come
    // unevenly, so its sessions leave more than a frame or two.
    double gap = 0.03;

    // The editor's field: 24 pixels a cell, its bottom-left corner at (32, 672).
    static mirello::Vec2 Cell(int x, int y) { return {32 + (x + 0.5f) * 24, 672 - (y + 0.5f) * 24}; }

    void Line(const std::string& command, double after = 0.05) {
        char at[32];
        std::snprintf(at, sizeof at, "at %.3f ", t);
        text += at + command + "\n";
        t += after;
    }
    void Tap(const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            Line("key down " + key, gap);
            Line("key up " + key, gap);
        }
    }
    void Chord(const std::string& held, const std::string& key) {
        Line("key down " + held, gap);
        Tap(key);
        Line("key up " + held, gap);
    }
    void Click(mirello::Vec2 at) {
        Line("pointer down " + std::to_string(at.x) + " " + std::to_string(at.y), gap);
        Line("pointer up " + std::to_string(at.x) + " " + std::to_string(at.y), gap);
    }
    void Wait(double seconds) { t += seconds; }
};

}  // namespace testing
