// Checks level pictures the way the game will read them.
// Usage: levelcheck [picture.png...]   (default: every shipped picture)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "Picture.hpp"

using namespace mirello;
using namespace mirello::levels;
namespace fs = std::filesystem;

namespace {
// Numbers from 999 up are the game-over and high-score captions and their world copies.
constexpr int kFirstCaption = 999;
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files(argv + 1, argv + argc);
    if (files.empty()) {
        // With an error code, a folder that cannot be opened gives an empty loop instead of an
        // exception, and the check below reports it.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(MIRELLO_BUILD_ASSETS "/Levels", ec))
            if (entry.path().extension() == ".png") files.push_back(entry.path().string());
        if (files.empty()) {
            std::fprintf(stderr, "levelcheck: no pictures in %s\n", MIRELLO_BUILD_ASSETS "/Levels");
            return 1;
        }
        // Directory order is unspecified and text order would put 10 before 2, so names sort by
        // their number. Names that are not all digits get -1 and come first.
        std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
            auto key = [](const std::string& f) {
                std::string stem = fs::path(f).stem().string();
                return std::regex_match(stem, std::regex("[0-9]+")) ? std::stoi(stem) : -1;
            };
            return key(a) < key(b);
        });
    }
    int bad = 0;
    for (const std::string& file : files) {
        std::string stem = fs::path(file).stem().string();
        bool numbered = std::regex_match(stem, std::regex("[0-9]+"));
        std::string label = numbered ? "picture " + stem : file;
        std::string error;
        levels::Picture picture = LoadPng(file, error);
        // LoadPng returns no pixels on failure; the file counts as bad and the run goes on to the
        // next.
        if (picture.pixels.empty()) {
            std::printf("%s: cannot be read: %s\n", label.c_str(), error.c_str());
            ++bad;
            continue;
        }
        // 998 is still held to the battlefield rules and 999 is a caption. A name that is not a
        // number is checked as a battlefield.
        bool caption = numbered && std::stoi(stem) >= kFirstCaption;
        // Reader() keeps a pointer to picture, so the checks must run while this iteration's
        // picture is alive.
        auto problems = caption ? ValidateCaption(picture.width, picture.height, picture.Reader())
                                : ValidatePicture(picture.width, picture.height, picture.Reader());
        for (const std::string& p : problems) std::printf("%s: %s\n", label.c_str(), p.c_str());
        // Counts pictures, not problem lines: one with three problems adds 1.
        if (!problems.empty()) ++bad;
    }
    std::printf("levelcheck: %zu picture(s), %d with problems\n", files.size(), bad);
    return bad ? 1 : 0;
}
