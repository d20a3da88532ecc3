// The difficulty curve from a soak's results: one panel per world, a bar per level whose height is
// the game seconds the bot took to clear it, coloured by the tries it needed (green at the first,
// yellow at the second, orange at a later one, red and full height when every try was lost).
// Usage: curveplot <levels.sorted from scripts/soak.sh> <out.png>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "levels/Picture.hpp"

namespace {
using mirello::Color32;
using mirello::levels::Picture;

constexpr int kWorlds = 5, kLevels = 35;
constexpr int kBar = 12, kGap = 4;                     // pixels per level
constexpr int kPanelW = kLevels * (kBar + kGap) + 40;  // with a margin for the axis
constexpr int kPanelH = 150, kMargin = 12;
constexpr double kTopSeconds = 240;  // the panel's height in game seconds; longer clears are clipped
constexpr Color32 kBack{22, 24, 34, 255}, kAxis{168, 178, 192, 255}, kGrid{52, 56, 72, 255};
constexpr Color32 kFirst{52, 168, 80, 255}, kSecond{226, 200, 60, 255}, kLater{236, 140, 44, 255},
    kLost{214, 52, 52, 255};

struct Result {
    bool won = false;
    int tries = 0;
    double seconds = 0;
};

// y counts from the top here; the picture's rows count from the bottom.
void Fill(Picture& p, int x0, int y0, int w, int h, Color32 c) {
    for (int y = std::max(0, y0); y < std::min(p.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x0 + w); ++x) p.At(x, p.height - 1 - y) = c;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: curveplot <levels.sorted> <out.png>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "curveplot: cannot read %s\n", argv[1]);
        return 1;
    }
    std::map<std::pair<int, int>, Result> results;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        int world = 0, level = 0, tries = 0;
        std::string result, seconds;
        if (!(words >> world >> level >> result >> tries >> seconds)) continue;
        if (world < 1 || world > kWorlds || level < 1 || level > kLevels) continue;
        Result r;
        r.won = result == "won";
        r.tries = tries;
        r.seconds = r.won ? std::stod(seconds) : kTopSeconds;
        results[{world, level}] = r;
    }
    Picture picture;
    picture.width = kPanelW + 2 * kMargin;
    picture.height = kWorlds * (kPanelH + kMargin) + kMargin;
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, kBack);
    for (int w = 1; w <= kWorlds; ++w) {
        const int top = kMargin + (w - 1) * (kPanelH + kMargin), left = kMargin + 30, bottom = top + kPanelH;
        // A line every minute, and the axis; a tick every fifth level.
        for (int s = 60; s < kTopSeconds; s += 60)
            Fill(picture, left, bottom - static_cast<int>(kPanelH * s / kTopSeconds), kPanelW - 40, 1, kGrid);
        Fill(picture, left - 2, top, 2, kPanelH, kAxis);
        Fill(picture, left - 2, bottom, kPanelW - 38, 2, kAxis);
        for (int l = 5; l <= kLevels; l += 5)
            Fill(picture, left + (l - 1) * (kBar + kGap) + kBar / 2, bottom + 2, 1, 5, kAxis);
        // The world's number as that many marks at the panel's left.
        for (int k = 0; k < w; ++k) Fill(picture, kMargin, top + 4 + k * 8, 14, 5, kAxis);
        for (int l = 1; l <= kLevels; ++l) {
            auto it = results.find({w, l});
            if (it == results.end()) continue;
            const Result& r = it->second;
            const Color32 c = !r.won ? kLost : r.tries == 1 ? kFirst : r.tries == 2 ? kSecond : kLater;
            const int h = std::max(2, static_cast<int>(kPanelH * std::min(r.seconds, kTopSeconds) / kTopSeconds));
            Fill(picture, left + (l - 1) * (kBar + kGap), bottom - h, kBar, h, c);
        }
    }
    std::string error;
    if (!mirello::levels::SavePng(picture, argv[2], error)) {
        std::fprintf(stderr, "curveplot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
