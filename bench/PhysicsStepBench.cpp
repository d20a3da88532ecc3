#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Physics.hpp"

namespace mirello {
namespace {

constexpr int kCells = 26;
constexpr float kPiece = 16.0f;
constexpr float kField = kCells * 32.0f;

// A wall piece that, when asked to, goes down as a bullet reaches it.
struct Piece : Component {
    bool knockable = false;
    std::vector<GameObject*>* down = nullptr;
    void OnTriggerEnter(BoxCollider& other) override {
        if (!knockable || !other.gameObject()->CompareTag("Bullet") || !gameObject()->activeSelf()) return;
        gameObject()->SetActive(false);
        down->push_back(gameObject());
    }
};

struct Flyer {
    GameObject* object;
    float vx, vy;
};

// The trigger step as the engine runs it: boxes synced from the transforms, contacts found and
// handed to the components of both sides. With knocking on, the pieces the bullets reach go down
// in the middle of the hand-out and stand up again before the next step.
void BM_PhysicsStep(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    std::vector<GameObject*> down;
    const bool knock = state.range(0) != 0;
    for (int i = 0; i < kCells * kCells * 4; ++i) {
        if (i % 7 == 3) continue;  // gaps, so bullets fly some way between hits
        GameObject* o = GameObject::Create("piece");
        o->transform().SetPosition(
            {float(i % (kCells * 2)) * kPiece + kPiece / 2, float(i / (kCells * 2)) * kPiece + kPiece / 2, 0});
        o->AddComponent<BoxCollider>()->SetSize({kPiece, kPiece});
        auto* piece = o->AddComponent<Piece>();
        piece->knockable = knock;
        piece->down = &down;
    }
    std::vector<Flyer> flyers;
    for (int i = 0; i < 30; ++i) {
        bool tank = i < 10;
        GameObject* o = GameObject::Create(tank ? "tank" : "bullet");
        o->SetTag(tank ? "Tank" : "Bullet");
        o->transform().SetPosition({37.0f * float(i % 20) + 11.0f, 53.0f * float(i % 13) + 7.0f, 0});
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(tank ? Vec2{30, 30} : Vec2{14, 14});
        box->SetMoving(true);
        float speed = tank ? 1.5f : 6.0f;
        Flyer f{o, 0, 0};
        (i % 4 < 2 ? f.vx : f.vy) = (i % 2 ? -speed : speed);
        flyers.push_back(f);
    }
    engine.Step(1.0 / 60);
    size_t knocked = 0;
    for (auto _ : state) {
        for (auto& f : flyers) {
            Vec3 p = f.object->transform().position();
            p.x += f.vx;
            p.y += f.vy;
            if (p.x < 0 || p.x > kField) f.vx = -f.vx;
            if (p.y < 0 || p.y > kField) f.vy = -f.vy;
            f.object->transform().SetPosition(p);
        }
        engine.physics().Step();
        knocked += down.size();
        for (GameObject* o : down) o->SetActive(true);
        down.clear();
    }
    state.counters["colliders"] = double(engine.physics().colliderCount());
    state.counters["knocked/step"] = double(knocked) / double(state.iterations());
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirello
