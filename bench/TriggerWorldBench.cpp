#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/physics/TriggerWorld.hpp"

namespace mirello {
namespace {

constexpr int kCells = 26;
constexpr float kCell = 32.0f;
constexpr float kPiece = 16.0f;
constexpr float kField = kCells * kCell;
constexpr int kStatics = 2800;

struct Mover {
    ColliderId id;
    float x, y, w, vx, vy;
};

// A field packed with wall pieces, a ring of pieces just outside it, and tanks and bullets flying
// through it all, so that every mover sits on wall pieces as in the thick of a level.
struct Battlefield {
    TriggerWorld world;
    std::vector<Mover> movers;
    std::vector<Contact> out;

    explicit Battlefield(float bucket) : world(bucket) {
        int added = 0;
        // The ring first, then the field with gaps spread by a fixed stride until the total is right.
        for (float x = -kPiece; x <= kField; x += kPiece) {
            world.Add({x, -kPiece, x + kPiece, 0}, false);
            world.Add({x, kField, x + kPiece, kField + kPiece}, false);
            added += 2;
        }
        for (float y = 0; y < kField; y += kPiece) {
            world.Add({-kPiece, y, 0, y + kPiece}, false);
            world.Add({kField, y, kField + kPiece, y + kPiece}, false);
            added += 2;
        }
        const int pieces = kCells * kCells * 4;
        const int gaps = pieces - (kStatics - added);
        std::vector<bool> gap(pieces, false);
        for (int k = 0; k < gaps; ++k) gap[(k * 1031) % pieces] = true;  // 1031 is prime to the count
        for (int i = 0; i < pieces; ++i) {
            if (gap[i]) continue;
            float x = float(i % (kCells * 2)) * kPiece, y = float(i / (kCells * 2)) * kPiece;
            world.Add({x, y, x + kPiece, y + kPiece}, false);
        }
        for (int i = 0; i < 30; ++i) {
            bool tank = i < 10;
            float w = tank ? 60.0f : 8.0f;
            float speed = tank ? 1.5f : 6.0f;
            Mover m{0, 37.0f * float(i % 20) + 11.0f, 53.0f * float(i % 13) + 7.0f, w, 0, 0};
            (i % 4 < 2 ? m.vx : m.vy) = (i % 2 ? -speed : speed);
            m.id = world.Add({m.x, m.y, m.x + w, m.y + w}, true);
            movers.push_back(m);
        }
        out.reserve(4096);
    }

    void Move() {
        for (auto& m : movers) {
            m.x += m.vx;
            m.y += m.vy;
            // Bounce inside the ring so the movers keep crossing buckets.
            if (m.x < -8 || m.x + m.w > kField + 8) m.vx = -m.vx;
            if (m.y < -8 || m.y + m.w > kField + 8) m.vy = -m.vy;
            world.SetBox(m.id, {m.x, m.y, m.x + m.w, m.y + m.w});
        }
    }
};

// One fixed step: the 30 movers report their new boxes, then the world finds the contacts.
void BM_TriggerWorldStep(benchmark::State& state) {
    Battlefield field(float(state.range(0)));
    size_t contacts = 0;
    for (auto _ : state) {
        field.Move();
        field.out.clear();
        field.world.Step(field.out);
        contacts += field.out.size();
        benchmark::DoNotOptimize(field.out.data());
    }
    state.counters["statics"] = double(field.world.Count() - field.movers.size());
    state.counters["contacts/step"] = double(contacts) / double(state.iterations());
}
BENCHMARK(BM_TriggerWorldStep)->Arg(64)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

// A bullet's worth of queries, as a spawn check would make them.
void BM_TriggerWorldQuery(benchmark::State& state) {
    Battlefield field(64.0f);
    std::vector<ColliderId> hits;
    float x = 0;
    for (auto _ : state) {
        x = x > kField ? 0 : x + 13.0f;
        field.world.Query({x, x, x + 64, x + 64}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_TriggerWorldQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirello
