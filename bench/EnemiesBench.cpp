#include <benchmark/benchmark.h>

#include "app/Records.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/enemies/SpawnManager.hpp"
#include "game/map/Loader.hpp"
#include "game/map/Map.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "scenes/BlockCatalogue.hpp"
#include "scenes/EnemyTanks.hpp"
#include "scenes/PlayerTank.hpp"

namespace mirello {

// A level at its busiest for the enemies: four on the field, all pursuing (every state timer has
// fired), each flooding a weight map for every cell it drives and firing its bullet. No drawing:
// the game's own work per second of play. `x_realtime` is seconds of play per second of run.
static void BM_EnemiesPursuingOnALevel(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ResetStaticRecords();
    Random::Seed(4);
    Engine engine;
    static const auto catalogue = BattlefieldCatalogue();
    GameLevelProgress::currWorld = "1";
    GameLevelProgress::currLevel = static_cast<int32_t>(state.range(0));
    GameObject* field = GameObject::Create("field");
    field->SetActive(false);
    auto* loader = field->AddComponent<Loader>();
    loader->blocks = catalogue;
    GameObject::Create("Map", field)->AddComponent<Map>()->loader = loader;
    PlayerTankTemplate().Instantiate(kPlayerStart, 0, field);
    GameObject* spawner = GameObject::Create("Spawn Manager", field);
    FillRosters(*spawner, *spawner->AddComponent<SpawnManager>());
    field->SetActive(true);
    constexpr double kFrame = 1.0 / 60;
    for (int f = 0; f < 45 * 60; ++f) engine.Step(kFrame);
    for (auto _ : state)
        for (int f = 0; f < 60; ++f) engine.Step(kFrame);
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["alive"] = GameLevelProgress::AIAlive;
    ResetStaticRecords();
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_EnemiesPursuingOnALevel)->Arg(1)->Arg(35)->Unit(benchmark::kMillisecond);

}  // namespace mirello
