#include <benchmark/benchmark.h>

#include "game/map/BlockPalette.hpp"
#include "game/map/Loader.hpp"
#include "game/map/Map.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/terrain/BaseManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/resources/Assets.hpp"
#include "platform/resources/Picture.hpp"
#include "scenes/BlockCatalogue.hpp"

namespace mirello {

// Builds a shipped level with the game's own catalogue: grids read twice from the picture and a
// block copy (with its pieces, colliders and pictures) in every non-empty cell.
static void BM_MapBuildOfAFullLevel(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    static const auto catalogue = BattlefieldCatalogue();
    GameObject* loaderObject = GameObject::Create("loader");
    auto* loader = loaderObject->AddComponent<Loader>();
    loader->blocks = catalogue;
    GameLevelProgress::currWorld = "1";
    GameLevelProgress::currLevel = static_cast<int32_t>(state.range(0));
    std::filesystem::path root;
    if (state.range(0) == 0) {
        // Level 0: every one of the 676 cells a brick block, the worst a picture can ask for.
        root = std::filesystem::temp_directory_path() / "mirello-bench-levels";
        std::vector<Color32> pixels(26 * 26, FindBlockByCode(block::kBrick)->colour);
        Picture::FromPixels(26, 26, pixels).SavePng(root / "Levels" / "0.png");
        Assets().SetRoots({root});
    }
    size_t blocks = 0;
    for (auto _ : state) {
        GameObject* field = GameObject::Create("field");
        field->SetActive(false);
        field->AddComponent<Map>()->loader = loader;
        field->SetActive(true);  // the build runs here, within this call
        state.PauseTiming();
        blocks = Map::allObject.size();
        for (auto& o : Map::allObject)
            if (o) Destroy(o.get());
        Destroy(field);
        Map::ResetToInitial();
        BaseManager::baseTexture.clear();
        engine.Step(1.0 / 60);
        state.ResumeTiming();
    }
    state.counters["blocks"] = static_cast<double>(blocks);
    if (!root.empty()) {
        Assets().SetRoots(Resources::DefaultRoots());
        std::filesystem::remove_all(root);
    }
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_MapBuildOfAFullLevel)->Arg(0)->Arg(1)->Arg(35)->Unit(benchmark::kMillisecond);

}  // namespace mirello
