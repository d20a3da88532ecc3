#include "platform/core/MainThreadQueue.hpp"

namespace mirello {
namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> tasks;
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
    q.tasks.push_back(std::move(task));
}

size_t MainThreadQueue::RunPending() {
    auto& q = Instance();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        batch.swap(q.tasks);
    }
    // Run outside the lock: a task may post again, and a worker must never wait on game code.
    for (auto& task : batch) task();
    return batch.size();
}

size_t MainThreadQueue::waiting() {
    auto& q = Instance();
    std::lock_guard lock(q.mutex);
    return q.tasks.size();
}

}  // namespace mirello
