#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "GameHarness.hpp"
#include "game/map/Block.hpp"
#include "game/map/Loader.hpp"
#include "game/map/Map.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/terrain/BaseManager.hpp"
#include "platform/resources/Assets.hpp"
#include "platform/resources/Picture.hpp"

namespace mirello::testing {

// A battlefield fixture: a temporary asset root for level pictures and a small catalogue.
class MapTest : public GameTest {
protected:
    std::filesystem::path root;

    void SetUp() override {
        GameTest::SetUp();
        root = std::filesystem::temp_directory_path() /
               ("mirello-levels-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Levels");
        Assets().SetRoots({root});
        Assets().ClearCache();
    }
    void TearDown() override {
        Assets().SetRoots(Resources::DefaultRoots());
        Assets().ClearCache();
        std::filesystem::remove_all(root);
        GameTest::TearDown();
    }

    // Rows are given top row first, as the picture looks; each character is a colour key.
    static Picture Draw(const std::vector<std::string>& rows, const std::vector<std::pair<char, Color32>>& keys) {
        int h = static_cast<int>(rows.size()), w = h ? static_cast<int>(rows[0].size()) : 0;
        std::vector<Color32> pixels;
        for (auto& row : rows)
            for (char c : row) {
                Color32 colour{0, 0, 0, 255};
                for (auto& [k, v] : keys)
                    if (k == c) colour = v;
                pixels.push_back(colour);
            }
        return Picture::FromPixels(w, h, pixels);
    }
    // A battlefield-sized picture with the given rows (top row first) in its bottom-left corner;
    // the rest is the colour of '.'.
    static Picture Field(std::vector<std::string> rows, const std::vector<std::pair<char, Color32>>& keys) {
        for (auto& row : rows) row.resize(Loader::kFieldSize, '.');
        rows.insert(rows.begin(), Loader::kFieldSize - rows.size(), std::string(Loader::kFieldSize, '.'));
        return Draw(rows, keys);
    }
    // A battlefield-sized grid of zeros with the given rows (row 0 first) in its bottom-left corner.
    static Grid Padded(const Grid& corner) {
        Grid grid(Loader::kFieldSize, Loader::kFieldSize);
        for (int32_t i = 0; i < corner.rows(); ++i)
            for (int32_t j = 0; j < corner.columns(); ++j) grid.Set(i, j, corner.At(i, j));
        return grid;
    }
    void SaveLevel(int number, const Picture& picture) {
        ASSERT_TRUE(picture.SavePng(root / "Levels" / (std::to_string(number) + ".png")));
    }

    static std::shared_ptr<BlockEntry> Entry(int32_t code, Color32 colour, float xOffset = 0) {
        auto e = std::make_shared<BlockEntry>();
        e->mapId = code;
        e->colorId = colour;
        e->xOffset = xOffset;
        e->prefab = Template("block " + std::to_string(code), [code, colour, xOffset](GameObject& root) {
            auto* b = root.AddComponent<Block>();
            b->mapId = code;
            b->colorId = colour;
            b->xOffset = xOffset;
        });
        return e;
    }
};

}  // namespace mirello::testing
