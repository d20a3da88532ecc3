#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SpriteAtlas.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"

namespace mirello {
namespace {

constexpr int kCells = 26;
constexpr float kCell = 32.0f;
constexpr float kField = kCells * kCell;

SpriteRenderer* Put(const char* sprite, float x, float y, int order, GameObject* parent = nullptr) {
    auto* o = GameObject::Create(sprite, parent);
    o->transform().SetPosition({x, y, 0});
    auto* r = o->AddComponent<SpriteRenderer>(sprite);
    r->sortingOrder = order;
    return r;
}

// Every cell of the field holds a block of four pieces, with tanks, bullets and a side panel of
// icons and labels on top: more than any level ever shows at once.
void BuildBattlefield() {
    auto* cam = GameObject::Create("Main Camera");
    cam->transform().SetPosition({kField / 2 + 160, kField / 2, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 450;
    camera->backgroundColor = {12, 14, 20, 255};

    GameObject* field = GameObject::Create("Battlefield");
    for (int row = 0; row < kCells; ++row)
        for (int col = 0; col < kCells; ++col) {
            const char* piece = (row * 7 + col * 3) % 5 == 0 ? "steel" : "brick";
            for (int q = 0; q < 4; ++q)
                Put(piece, col * kCell + (q % 2) * 16 + 8, row * kCell + (q / 2) * 16 + 8, 1, field);
        }
    const char* tanks[] = {"player_l1_up_0",      "enemy_light_down_0", "enemy_fast_left_1", "enemy_heavy_right_0",
                           "enemy_armoured_up_1", "enemy_light_up_0",   "enemy_fast_down_0", "player_l4_right_1"};
    for (int i = 0; i < 8; ++i) {
        auto* t = Put(tanks[i], 64.0f + i * 96, 100.0f + (i % 3) * 250, 10);
        if (i % 4 == 3) t->transform().SetRotation(90);
    }
    const char* bullets[] = {"bullet_up", "bullet_right", "bullet_down", "bullet_left"};
    for (int i = 0; i < 20; ++i) Put(bullets[i % 4], 40.0f + i * 38, 60.0f + (i * 37) % 700, 20);

    // Side panel: twenty enemy marks, lives, the stage flag and a few labels.
    for (int i = 0; i < 20; ++i) Put("panel_enemy", kField + 40 + (i % 2) * 20, kField - 40 - (i / 2) * 20, 30);
    Put("panel_life", kField + 40, 300, 30);
    Put("panel_flag", kField + 50, 150, 30);
    const char* labels[] = {"I P", "3", "STAGE", "12", "HI 20000", "SCORE", "1200", "Пауза", "暂停"};
    for (int i = 0; i < 9; ++i) {
        auto* o = GameObject::Create("label");
        o->transform().SetPosition({kField + 120, kField - 280 - i * 40.0f, 0});
        auto* t = o->AddComponent<TextMesh>(labels[i], 22);
        t->sortingOrder = 30;
    }
}

struct Bench {
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    explicit Bench(int width = 1280, int height = 720) {
        Log::SetConsoleLevel(LogLevel::Error);
        RenderOptions o;
        o.headless = true;
        o.software = true;
        o.width = width;
        o.height = height;
        renderer = Renderer::Create(o).value_or(nullptr);
        BuildBattlefield();
    }
};

// One frame of the full battlefield on the software renderer, shown (presented); 1280 x 720 is the
// figure that counts, 1920 x 1080 shows how it grows with the window.
void BM_BattlefieldFrame(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!b.renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    b.renderer->DrawFrame();  // uploads the atlas and renders the labels once
    // To look at what is measured: MIRELLO_BENCH_SHOT=/tmp/battlefield.png
    if (const char* shot = std::getenv("MIRELLO_BENCH_SHOT"); shot && state.range(0) == 1280)
        b.renderer->Screenshot(shot);
    for (auto _ : state) b.renderer->DrawFrame();
    const auto& f = b.renderer->lastFrame();
    state.counters["sprites"] = f.sprites;
    state.counters["texts"] = f.texts;
    state.counters["missing"] = f.missing;
    state.SetLabel(std::string(b.renderer->driverName()) + (SpriteAtlas::Shared()->spriteCount() ? "" : ", no atlas"));
}
BENCHMARK(BM_BattlefieldFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same frame read back as a picture, as a screenshot does.
void BM_BattlefieldCapture(benchmark::State& state) {
    Bench b;
    if (!b.renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    b.renderer->DrawFrame();
    for (auto _ : state) benchmark::DoNotOptimize(b.renderer->Capture());
}
BENCHMARK(BM_BattlefieldCapture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirello
