/*
 * Turns a level's text file into a grid of block codes, and a source path into the picture numbers
 * it stands for. ParseSource reads top row first, gathers as many problems as it can in one pass,
 * and flips the rows at the end. The grid stays empty if there was any problem, so callers should
 * look at the problems first.
 */
#include "LevelSource.hpp"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "game/map/BlockPalette.hpp"

namespace mirello::levels {

ParsedSource ParseSource(const std::string& path) {
    ParsedSource out;
    std::ifstream in(path);
    if (!in) {
        out.problems.push_back(path + ":0: cannot be read");
        return out;
    }
    constexpr int kSize = level::kFieldSize;
    std::vector<std::vector<int32_t>> topDown;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto where = path + ":" + std::to_string(number) + ": ";
        if (number > kSize) {
            out.problems.push_back(where + "more than " + std::to_string(kSize) + " lines");
            break;
        }
        // A line of the wrong length is still scanned, so its unknown characters are reported as
        // well.
        if (line.size() != static_cast<size_t>(kSize)) {
            out.problems.push_back(where + std::to_string(line.size()) + " characters, not " + std::to_string(kSize));
        }
        std::vector<int32_t> row;
        for (size_t col = 0; col < line.size(); ++col) {
            const BlockKind* kind = FindBlockBySymbol(line[col]);
            if (!kind) {
                std::ostringstream msg;
                msg << where << "column " << col + 1 << ": unknown character '" << line[col] << "'";
                out.problems.push_back(msg.str());
                row.push_back(block::kEmpty);
            } else {
                row.push_back(kind->code);
            }
        }
        row.resize(kSize, block::kEmpty);
        topDown.push_back(std::move(row));
    }
    if (number < kSize) {
        out.problems.push_back(path + ":" + std::to_string(number) + ": only " + std::to_string(number) +
                               " lines, not " + std::to_string(kSize));
    }
    if (!out.problems.empty()) return out;
    // Reverse iterators make the last line read row 0, the bottom row.
    out.grid.assign(topDown.rbegin(), topDown.rend());
    return out;
}

std::optional<std::vector<int>> PictureNumbersOf(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path p(path);
    std::string folder = p.parent_path().filename().string();
    std::string name = p.filename().string();
    std::smatch m;
    static const std::regex kWorld("w([1-5])");
    static const std::regex kLevel("([0-9]{2})\\.txt");
    static const std::regex kCaption("([0-9]+)\\.txt");
    if (std::regex_match(folder, m, kWorld)) {
        // Converted before the next regex_match, which overwrites m.
        int world = std::stoi(m[1]);
        if (!std::regex_match(name, m, kLevel)) return std::nullopt;
        int n = std::stoi(m[1]);
        if (n < 1 || n > 35) return std::nullopt;
        // w2/05.txt gives (2 - 1) * 35 + 5 = 40, and w5/35.txt gives the highest number, 175.
        return std::vector<int>{(world - 1) * 35 + n};
    }
    if (folder == "captions" && std::regex_match(name, m, kCaption)) {
        int n = std::stoi(m[1]);
        // captions/3.txt gives 3, 38, 73, 108 and 143.
        return std::vector<int>{n, n + 35, n + 70, n + 105, n + 140};
    }
    return std::nullopt;
}

}  // namespace mirello::levels
