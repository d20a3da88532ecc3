// Turns the level and caption text sources into the PNG pictures the game loads.
// Usage: levelpack --out <dir> <source.txt>...
// The folder ends up holding the pictures of exactly the sources given; other numbered ones go.
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "LevelSource.hpp"
#include "Picture.hpp"

using namespace mirello;
using namespace mirello::levels;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string outDir;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            outDir = argv[++i];
        else
            sources.push_back(arg);
    }
    if (outDir.empty() || sources.empty()) {
        std::fprintf(stderr, "usage: levelpack --out <dir> <source.txt>...\n");
        return 2;
    }

    // Everything is checked before anything is written, so a failed run leaves the old pictures
    // older than their sources and the next build tries again.
    int problems = 0;
    auto report = [&](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        ++problems;
    };
    std::map<int, levels::Picture> pictures;
    std::map<int, std::string> owner;
    for (const std::string& path : sources) {
        auto numbers = PictureNumbersOf(path);
        if (!numbers) {
            report(path + ":0: not a level (w<1-5>/<01-35>.txt) or a caption (captions/<n>.txt)");
            continue;
        }
        ParsedSource parsed = ParseSource(path);
        for (const std::string& p : parsed.problems) report(p);
        if (!parsed.problems.empty()) continue;
        levels::Picture picture = PictureOfGrid(parsed.grid);
        bool caption = fs::path(path).parent_path().filename() == "captions";
        auto rules =
            caption ? ValidateCaption(picture.width, picture.height, picture.Reader()) : ValidateLevel(parsed.grid);
        for (const std::string& p : rules) report(path + ":0: " + p);
        if (!rules.empty()) continue;
        for (int n : *numbers) {
            if (owner.count(n)) {
                report(path + ":0: picture " + std::to_string(n) + " also comes from " + owner[n]);
                continue;
            }
            owner[n] = path;
            pictures[n] = picture;
        }
    }
    if (problems) {
        std::fprintf(stderr, "levelpack: %d problem(s), no pictures written\n", problems);
        return 1;
    }

    std::error_code ec;
    fs::create_directories(outDir, ec);
    for (const auto& [n, picture] : pictures) {
        std::string error;
        std::string path = (fs::path(outDir) / (std::to_string(n) + ".png")).string();
        if (!SavePng(picture, path, error)) {
            std::fprintf(stderr, "%s: cannot be written: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    // A picture whose source was removed must not linger in the shipped set.
    static const std::regex kNumbered("[0-9]+\\.png");
    for (const auto& entry : fs::directory_iterator(outDir, ec)) {
        std::string name = entry.path().filename().string();
        if (!std::regex_match(name, kNumbered)) continue;
        if (!pictures.count(std::stoi(name))) fs::remove(entry.path(), ec);
    }
    std::printf("levelpack: %zu pictures in %s\n", pictures.size(), outDir.c_str());
    return 0;
}
