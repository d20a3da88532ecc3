#include "platform/core/MainThreadQueue.hpp"

#include "platform/core/EngineServices.hpp"

namespace mirello {
namespace {
using Tasks = std::vector<std::function<void()>>;
struct Queue {
    std::mutex mutex;
    Tasks* open = nullptr;  // the running engine's tasks; under mutex
    Tasks standby;          // under mutex
    Tasks& Target() { return open ? *open : standby; }
};
// Never destroyed: a worker may still post while the program's statics go away.
Queue& Instance() {
    static Queue* queue = new Queue;
    return *queue;
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> task) {
    if (!task) return;
    auto& q = Instance();
    std::lock_guard lock(q.mutex);
    q.Target().push_back(std::move(task));
}

size_t MainThreadQueue::RunPending() {
    auto& q = Instance();
    Tasks batch;
    {
        std::lock_guard lock(q.mutex);
        batch.swap(q.Target());
    }
    // Run outside the lock: a task may post again, and a worker must never wait on game code.
    for (auto& task : batch) task();
    return batch.size();
}

size_t MainThreadQueue::waiting() {
    auto& q = Instance();
    std::lock_guard lock(q.mutex);
    return q.Target().size();
}

void MainThreadQueue::Route(EngineServices* services) {
    auto& q = Instance();
    Tasks dropped;  // let go outside the lock: a task may hold what posts again
    {
        std::lock_guard lock(q.mutex);
        Tasks* next = services ? &services->mainThreadTasks : nullptr;
        if (q.open && q.open != next) dropped.swap(*q.open);
        q.open = next;
    }
}

void MainThreadQueue::DropStandby() {
    auto& q = Instance();
    Tasks dropped;
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.standby);
    }
}

}  // namespace mirello
