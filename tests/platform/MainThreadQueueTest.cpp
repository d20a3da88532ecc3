/*
 * Checks the queue that carries work from other threads to the one that drains it. Tasks enter
 * through MainThreadQueue::Post and run inside RunPending, on the caller's thread, in the order
 * each poster added them. The last test uses an engine instead of calling RunPending itself and
 * reads the order of events from a shared journal.
 */
#include "platform/core/MainThreadQueue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "EngineHarness.hpp"

namespace mirello {
namespace {

TEST(MainThreadQueue, TasksFromManyThreadsRunOnTheDrainingThreadInOrder) {
    constexpr int kThreads = 4, kEach = 500;
    const auto main = std::this_thread::get_id();
    // Written by the tasks only, so on the main thread only.
    std::vector<std::vector<int>> seen(kThreads);
    int offThread = 0;
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                MainThreadQueue::Post([&, t, i] {
                    seen[t].push_back(i);
                    if (std::this_thread::get_id() != main) ++offThread;
                });
            ++finished;
        });
    // Drains while the posters are still at it.
    while (finished < kThreads) MainThreadQueue::RunPending();
    for (auto& p : posters) p.join();
    // A poster can add its last tasks after the loop's final drain and raise finished before the
    // loop looks again. This drain runs those leftovers; join has already ensured that no more can
    // arrive.
    MainThreadQueue::RunPending();

    EXPECT_EQ(offThread, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach)) << t;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << t;
    }
}

TEST(MainThreadQueue, TaskPostedWhileDrainingWaitsForTheNextDrain) {
    std::vector<std::string> log;
    MainThreadQueue::Post([&] {
        log.push_back("first");
        MainThreadQueue::Post([&] { log.push_back("second"); });
    });
    // The count covers the outer task alone.
    EXPECT_EQ(MainThreadQueue::RunPending(), 1u);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_EQ(MainThreadQueue::RunPending(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(MainThreadQueue::RunPending(), 0u);
}

class QueueInFrames : public testing::EngineTest {};

TEST_F(QueueInFrames, TheEngineDrainsBeforeTheFramesWork) {
    auto* o = GameObject::Create("Watched");
    o->AddComponent<testing::Recorder>("o", &journal);
    Frames(1);
    // Dropping the first frame's entries makes front() speak of the second frame alone.
    journal.clear();
    MainThreadQueue::Post([&] { journal.push_back("task"); });
    Frames(1);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "task");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "task"), 1);
}

}  // namespace
}  // namespace mirello
