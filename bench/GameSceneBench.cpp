#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Records.hpp"
#include "game/map/Grid.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/resources/TemplateLibrary.hpp"
#include "platform/storage/Settings.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/Scenes.hpp"

namespace mirello {
namespace {
namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;
// The tank's entrance (twinkle and shield) is over by then.
constexpr int kWarmUpFrames = 3 * 60;
// A level is built afresh this often, so bricks shot away and the player's wanderings never drift
// far from a level in play.
constexpr int kRoundFrames = 20 * 60;

enum class Drawing { EveryFrame, OnDemand };

// What the player does: nothing, or drive about (never towards the base) and fire all the time.
enum class Play { Idle, Busy };

// Stand-in for the four enemies pursuing the player and firing (they arrive with the enemy tanks):
// four posts on the field, each firing its one bullet again, a quarter turn on, as soon as it is
// spent. The bullets belong to nobody, so they go through the player's tank and the level
// plays on for as long as the bench likes.
struct StandInShooters {
    struct Post {
        Vec3 at;
        float facing;
        Ref<GameObject> bullet;
    };
    Post posts[4] = {{{3 * kCellSize, 24 * kCellSize, 0}, 180, {}},
                     {{13 * kCellSize, 24 * kCellSize, 0}, 90, {}},
                     {{23 * kCellSize, 24 * kCellSize, 0}, 180, {}},
                     {{13 * kCellSize, 14 * kCellSize, 0}, 270, {}}};

    void Step() {
        const Template* bullet = TemplateLibrary::Load("Bullet");
        if (!bullet) return;
        for (Post& p : posts) {
            if (p.bullet && p.bullet->activeSelf()) continue;
            p.facing = p.facing + 90 >= 360 ? p.facing - 270 : p.facing + 90;
            if (!p.bullet) p.bullet = bullet->Instantiate(p.at, p.facing);
            // Fired again like the player's own: the same bullet, placed and switched on.
            p.bullet->transform().SetPosition(p.at);
            p.bullet->transform().SetRotation(p.facing);
            p.bullet->SetActive(true);
        }
    }
};

class GameRun {
public:
    GameRun(int world, int level, Drawing drawing, Play play)
        : world_(world),
          level_(level),
          play_(play),
          dataDir_(fs::temp_directory_path() / ("mirello-bench-" + std::to_string(::getpid()))) {
        Log::SetConsoleLevel(LogLevel::Error);
        AudioSystem::UseDevice(false);
        fs::remove_all(dataDir_);
        Settings::Open(dataDir_);
        RenderOptions view;
        view.headless = true;
        renderer_ = Renderer::Create(view);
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
        shooters_ = {};
        SetPlaytest(world_, level_);
        engine_.LoadSceneNow(FirstScene());
        frame_ = 0;
        for (int i = 0; i < kWarmUpFrames; ++i) Step();
    }

    void Step() {
        if (play_ == Play::Busy) Drive();
        engine_.Step(kFrame);
        ++frame_;
    }

    // This round is over: the next frame wants a fresh level (built outside the timing).
    bool RoundOver() const { return frame_ >= kWarmUpFrames + kRoundFrames; }

    size_t objects() const { return engine_.objects().size(); }

private:
    int world_, level_;
    Play play_;
    fs::path dataDir_;
    Engine engine_;
    std::unique_ptr<Renderer> renderer_;
    StandInShooters shooters_;
    int frame_ = 0;
    const char* held_ = nullptr;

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
        if (frame_ >= kWarmUpFrames) shooters_.Step();
    }
};

// Frames of the game scene run headless, one per iteration. "x_real_time" is game seconds per
// wall second; the time per iteration is the cost of one 1/60 s frame.
void RunFrames(benchmark::State& state, int world, int level, Drawing drawing, Play play) {
    GameRun run(world, level, drawing, play);
    if (drawing == Drawing::EveryFrame && !run.renderer()) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    run.Start();
    size_t objects = run.objects();
    for (auto _ : state) {
        run.Step();
        if (run.RoundOver()) {
            state.PauseTiming();
            run.Start();
            state.ResumeTiming();
        }
        objects = run.objects();
    }
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
    state.counters["objects"] = static_cast<double>(objects);
}

// Level 1 of world 1 with the player idle.
void BM_Level1Idle(benchmark::State& state) {
    RunFrames(state, 1, 1, static_cast<Drawing>(state.range(0)), Play::Idle);
}
// The fullest shipped level (world 3, level 31: most objects) with the player driving and firing
// and the stand-in shooters' bullets flying.
void BM_FullestLevelBusy(benchmark::State& state) {
    RunFrames(state, 3, 31, static_cast<Drawing>(state.range(0)), Play::Busy);
}
// The fullest level with the player idle, as the simulation's worst standing cost.
void BM_FullestLevelIdle(benchmark::State& state) {
    RunFrames(state, 3, 31, static_cast<Drawing>(state.range(0)), Play::Idle);
}

// Argument 0 draws every frame (as a window does), 1 only when a screenshot is due (headless).
BENCHMARK(BM_Level1Idle)->ArgName("on_demand")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullestLevelBusy)->ArgName("on_demand")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullestLevelIdle)->ArgName("on_demand")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirello
