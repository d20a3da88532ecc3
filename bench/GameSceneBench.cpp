#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Records.hpp"
#include "app/Script.hpp"
#include "game/bonuses/BonusesManager.hpp"
#include "game/map/Grid.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/GameStart.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/storage/Settings.hpp"
#include "scenes/Bonuses.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/Scenes.hpp"

namespace mirello {
namespace {
namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;
// The level's start screen holds the level back for two seconds after the load.
constexpr int kLevelStartFrames = 2 * 60;
// The tank's entrance (twinkle and shield) is over by then.
constexpr int kEntranceFrames = kLevelStartFrames + 3 * 60;
// By then four enemies are on the field and every one's state timers have fired: all pursue.
constexpr int kPursuitFrames = kLevelStartFrames + 45 * 60;
// A level is built afresh this often, so bricks shot away and the player's wanderings never drift
// far from a level in play.
constexpr int kRoundFrames = 20 * 60;
// A base defence holds the wall of steel this long; a new one is laid on the tank before it ends.
constexpr int kShieldFrames = 15 * 60;

enum class Drawing { EveryFrame, OnDemand };

// What the player does: nothing, or drive about (never towards the base) and fire all the time.
enum class Play { Idle, Busy };

class GameRun {
public:
    GameRun(int world, int level, Drawing drawing, Play play, int warmUpFrames)
        : world_(world),
          level_(level),
          play_(play),
          warmUpFrames_(warmUpFrames),
          dataDir_(fs::temp_directory_path() / ("mirello-bench-" + std::to_string(::getpid()))) {
        Log::SetConsoleLevel(LogLevel::Error);
        AudioSystem::UseDevice(false);
        fs::remove_all(dataDir_);
        Settings::Open(dataDir_);
        RenderOptions view;
        view.headless = true;
        renderer_ = Renderer::Create(view).value_or(nullptr);
        if (renderer_) renderer_->Attach(engine_, drawing == Drawing::EveryFrame);
        engine_.frameStartHooks.push_back([] { Input::BeginFrame(); });
        RegisterScenes(engine_);
    }
    ~GameRun() {
        renderer_.reset();
        Settings::Close();
        fs::remove_all(dataDir_);
        Log::SetConsoleLevel(LogLevel::Warning);
    }

    bool renderer() const { return renderer_ != nullptr; }

    // A fresh level, as a new game reaches it, with the warm-up run.
    void Start() {
        ResetStaticRecords();
        Input::Reset();
        Random::Seed(1);
        SetPlaytest(world_, level_);
        engine_.LoadSceneNow("Game");
        frame_ = 0;
        for (int i = 0; i < warmUpFrames_; ++i) Step();
    }

    void Step() {
        if (play_ == Play::Busy) Drive();
        engine_.Step(kFrame);
        ++frame_;
        KeepGoing();
    }

    // The level runs with its enemies on the field: the game is not over and none has been won.
    bool InPlay() const { return GameStart::Showing() == "playing"; }

    // This round is over: the next frame wants a fresh level (built outside the timing).
    bool RoundOver() const { return frame_ >= warmUpFrames_ + kRoundFrames; }

    size_t objects() const { return engine_.objects().size(); }

private:
    int world_, level_;
    Play play_;
    int warmUpFrames_;
    fs::path dataDir_;
    Engine engine_;
    std::unique_ptr<Renderer> renderer_;
    int frame_ = 0;
    const char* held_ = nullptr;

    // The playtest aids a script gives, through the script's own parser: lives enough for every
    // enemy bullet, and the base kept in steel by a base defence laid on the tank (it lies still
    // at its start when idle) once the level has begun and again before the steel runs out.
    void KeepGoing() {
        std::string script;
        if (frame_ == 1) script += "at 0 set GameLevelProgress.playerLifes 1000000\n";
        if (frame_ > kLevelStartFrames && (frame_ - kLevelStartFrames) % kShieldFrames == 30) {
            const int32_t x = PlayerController::playerX * 32 + 32, y = PlayerController::playerY * 32 - 16;
            script += "at 0 bonus Base_Defense " + std::to_string(x) + " " + std::to_string(y) + "\n";
        }
        if (script.empty()) return;
        auto parsed = ParseScript(script);
        if (!parsed) {
            Log::Error("benchmark script: " + parsed.error());
            return;
        }
        for (const ScriptCommand& c : parsed->commands) {
            if (c.kind == ScriptCommand::Kind::Set) c.apply();
            if (c.kind == ScriptCommand::Kind::Bonus)
                BonusesManager::Place(BonusTemplates()[c.bonusType], {c.point.x, c.point.y, 0});
        }
    }

    // Space tapped every tenth of a second; a new direction every second and a half.
    void Drive() {
        if (frame_ % 6 == 0) Input::QueueKey("Space", true);
        if (frame_ % 6 == 3) Input::QueueKey("Space", false);
        static const char* const kWays[] = {"Up", "Left", "Up", "Right", "Right", "Up", "Left"};
        if (frame_ % 90 == 0) {
            const char* next = kWays[(frame_ / 90) % std::size(kWays)];
            if (held_) Input::QueueKey(held_, false);
            Input::QueueKey(next, true);
            held_ = next;
        }
    }
};

// Frames of the game scene run headless, one per iteration. "x_real_time" is game seconds per
// wall second; the time per iteration is the cost of one 1/60 s frame.
void RunFrames(benchmark::State& state, int world, int level, Drawing drawing, Play play,
               int warmUpFrames = kEntranceFrames) {
    GameRun run(world, level, drawing, play, warmUpFrames);
    if (drawing == Drawing::EveryFrame && !run.renderer()) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    run.Start();
    // A lost or won level would measure the screens after it, not the level named; a pursuit
    // benchmark measures four enemies on the field (the player's shots thin them out for a while).
    const bool pursuit = warmUpFrames >= kPursuitFrames;
    auto fail = [&](const std::string& why) { state.SkipWithError(("the level is " + why).c_str()); };
    if (!run.InPlay()) return fail("not in play but on \"" + GameStart::Showing() + "\"");
    size_t objects = run.objects();
    int32_t most = 0;
    double enemyFrames = 0;
    for (auto _ : state) {
        run.Step();
        if (run.RoundOver()) {
            state.PauseTiming();
            const bool over = !run.InPlay();
            if (!over) run.Start();
            if (over || !run.InPlay()) {
                fail("not in play but on \"" + GameStart::Showing() + "\"");
                break;
            }
            state.ResumeTiming();
        }
        objects = run.objects();
        most = std::max(most, GameLevelProgress::AIAlive);
        enemyFrames += GameLevelProgress::AIAlive;
    }
    if (pursuit && most != 4) fail("in play with " + std::to_string(most) + " enemies at most, not four");
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
    state.counters["objects"] = static_cast<double>(objects);
    // The mean over the frames measured.
    state.counters["enemies"] = enemyFrames / std::max<double>(1, static_cast<double>(state.iterations()));
}

// Level 1 of world 1 with the player idle.
void BM_Level1Idle(benchmark::State& state) {
    RunFrames(state, 1, 1, static_cast<Drawing>(state.range(0)), Play::Idle);
}
// A level at its busiest for the enemies, the player idle: four on the field, all
// pursuing, each flooding a weight map for every cell it drives and firing its bullet. Headless.
void BM_EnemiesPursuing(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    // Level 35 is the last world's, where the enemies are the toughest.
    RunFrames(state, level == 35 ? 5 : 1, level, Drawing::OnDemand, Play::Idle, kPursuitFrames);
}
// The fullest shipped level (world 3, level 31: most objects) with the player driving and firing
// and four enemies pursuing and firing.
void BM_FullestLevelBusy(benchmark::State& state) {
    RunFrames(state, 3, 31, static_cast<Drawing>(state.range(0)), Play::Busy, kPursuitFrames);
}
// The fullest level with the player idle, as the simulation's worst standing cost.
void BM_FullestLevelIdle(benchmark::State& state) {
    RunFrames(state, 3, 31, static_cast<Drawing>(state.range(0)), Play::Idle);
}

// Argument 0 draws every frame (as a window does), 1 only when a screenshot is due (headless).
BENCHMARK(BM_Level1Idle)->ArgName("on_demand")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnemiesPursuing)->ArgName("level")->Arg(1)->Arg(35)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullestLevelBusy)->ArgName("on_demand")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullestLevelIdle)->ArgName("on_demand")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirello
