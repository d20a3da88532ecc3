#include "platform/core/WorkerAnswers.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/core/Log.hpp"

namespace mirello {
namespace {

// Every request is bounded in time well under this; a replay that waits longer has met another
// server, and goes on rather than hang.
constexpr auto kLongestReplayWait = std::chrono::seconds(120);

struct Gate {
    std::atomic<uint64_t> next{1};
    std::mutex mutex;
    std::condition_variable arrived;
    std::map<uint64_t, std::function<void()>> come;  // under mutex
    std::set<uint64_t> withdrawn;                    // under mutex; only numbers the schedule names
    std::map<uint64_t, uint64_t> schedule;           // under mutex
    // Main thread only.
    std::vector<WorkerAnswers::Taken> log;
    std::function<void(const WorkerAnswers::Taken&)> hook;
    std::mutex servicesMutex;
    std::vector<std::pair<int, std::function<void()>>> services;  // under servicesMutex
    int nextService = 1;                                          // under servicesMutex
};
// Never destroyed: a worker may still hand in an answer while the program's statics go away.
Gate& G() {
    static Gate* gate = new Gate;
    return *gate;
}

}  // namespace

uint64_t WorkerAnswers::NewRequest() { return G().next++; }

uint64_t WorkerAnswers::LastRequest() { return G().next - 1; }

void WorkerAnswers::Arrive(uint64_t request, std::function<void()> take) {
    auto& g = G();
    {
        std::lock_guard lock(g.mutex);
        g.come[request] = std::move(take);
    }
    g.arrived.notify_all();
}

void WorkerAnswers::Withdraw(uint64_t request) {
    auto& g = G();
    std::function<void()> dropped;  // let go outside the lock: it may hold the requester's state
    {
        std::lock_guard lock(g.mutex);
        if (auto it = g.come.find(request); it != g.come.end()) {
            dropped = std::move(it->second);
            g.come.erase(it);
        }
        if (g.schedule.count(request)) g.withdrawn.insert(request);
    }
    g.arrived.notify_all();
}

void WorkerAnswers::SettleLocal() {
    // A copy: a service's wait may end with another service made or gone.
    std::vector<std::pair<int, std::function<void()>>> services;
    {
        std::lock_guard lock(G().servicesMutex);
        services = G().services;
    }
    for (auto& [id, settle] : services) settle();
}

int WorkerAnswers::AddLocalService(std::function<void()> settle) {
    auto& g = G();
    std::lock_guard lock(g.servicesMutex);
    g.services.emplace_back(g.nextService, std::move(settle));
    return g.nextService++;
}

void WorkerAnswers::RemoveLocalService(int id) {
    std::lock_guard lock(G().servicesMutex);
    std::erase_if(G().services, [id](const auto& s) { return s.first == id; });
}

void WorkerAnswers::TakeDue(uint64_t frame) {
    auto& g = G();
    SettleLocal();
    std::vector<std::pair<uint64_t, std::function<void()>>> due;
    {
        std::unique_lock lock(g.mutex);
        // A replay's answers of this frame (or of one already gone by) are waited for; one the run
        // cannot give is taken as it comes.
        for (auto it = g.schedule.begin(); it != g.schedule.end();) {
            const uint64_t request = it->first, at = it->second;
            if (at > frame) {
                ++it;
                continue;
            }
            if (request >= g.next) {
                // Never asked by the frame that took it before: this run has gone another way.
                Log::Warning("replay: request " + std::to_string(request) + " was not made by frame " +
                             std::to_string(at) + "; its answer is taken as it comes");
                it = g.schedule.erase(it);
                continue;
            }
            const auto deadline = std::chrono::steady_clock::now() + kLongestReplayWait;
            if (!g.arrived.wait_until(lock, deadline,
                                      [&] { return g.come.count(request) || g.withdrawn.count(request); })) {
                Log::Warning("replay: the answer of request " + std::to_string(request) + " did not come by frame " +
                             std::to_string(at) + "; the run goes on without waiting for it");
                it = g.schedule.erase(it);
                continue;
            }
            ++it;
        }
        for (auto it = g.come.begin(); it != g.come.end();) {
            auto planned = g.schedule.find(it->first);
            if (planned != g.schedule.end() && planned->second > frame) {
                ++it;
                continue;
            }
            due.emplace_back(it->first, std::move(it->second));
            if (planned != g.schedule.end()) g.schedule.erase(planned);
            it = g.come.erase(it);
        }
        for (auto it = g.schedule.begin(); it != g.schedule.end();)
            it = it->second <= frame && g.withdrawn.erase(it->first) ? g.schedule.erase(it) : std::next(it);
    }
    // The map keeps them in request order, which the run alone decides.
    for (auto& [request, take] : due) {
        const Taken taken{request, frame};
        g.log.push_back(taken);
        if (g.hook) g.hook(taken);
        if (take) take();
        SettleLocal();
    }
}

size_t WorkerAnswers::waiting() {
    std::lock_guard lock(G().mutex);
    return G().come.size();
}

std::vector<WorkerAnswers::Taken> WorkerAnswers::TakenLog() { return G().log; }

void WorkerAnswers::OnTaken(std::function<void(const Taken&)> hook) { G().hook = std::move(hook); }

void WorkerAnswers::Replay(std::vector<Taken> schedule) {
    auto& g = G();
    std::lock_guard lock(g.mutex);
    g.schedule.clear();
    g.withdrawn.clear();
    for (const Taken& t : schedule) g.schedule[t.request] = t.frame;
}

void WorkerAnswers::ResetForTests() {
    auto& g = G();
    std::map<uint64_t, std::function<void()>> dropped;
    {
        std::lock_guard lock(g.mutex);
        dropped.swap(g.come);
        g.schedule.clear();
        g.withdrawn.clear();
    }
    // Numbers go on: a transfer of an earlier test may still answer under its own.
    g.log.clear();
    g.hook = nullptr;
}

}  // namespace mirello
