/*
 * Measures what one engine step costs when its work is resuming waiting coroutines, with ten
 * routines sharing each object, so that 10,000 routines need 1,000 objects.
 */
#include <benchmark/benchmark.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace mirello {
namespace {
struct Ticker : Component {
    int ticks = 0;
    Routine Loop() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
};
}  // namespace

// One frame of the engine while 10,000 routines each wait one frame and go round again.
static void BM_TenThousandRoutinesWaitingOneFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    const int routines = static_cast<int>(state.range(0));
    std::vector<Ticker*> tickers;
    // The argument must be a multiple of ten, because the division drops the rest while the
    // counter below still reports the full argument.
    for (int i = 0; i < routines / 10; ++i) {
        auto* t = GameObject::Create("ticker")->AddComponent<Ticker>();
        for (int k = 0; k < 10; ++k) t->StartRoutine(t->Loop());
        tickers.push_back(t);
    }
    // One step outside the timing keeps first-step work out of the figure.
    engine.Step(1.0 / 60);
    for (auto _ : state) engine.Step(1.0 / 60);
    long total = 0;
    for (auto* t : tickers) total += t->ticks;
    benchmark::DoNotOptimize(total);
    state.counters["routines"] = routines;
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_TenThousandRoutinesWaitingOneFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace mirello
