#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace mirello {

// Work handed from other threads to the main thread. Any thread may post; the engine runs what
// is waiting at the start of each frame, in the order it was posted.
class MainThreadQueue {
public:
    static void Post(std::function<void()> task);
    // Runs the tasks posted before the call; tasks they post wait for the next call. Returns how
    // many ran. Main thread only.
    static size_t RunPending();
    static size_t waiting();
};

}  // namespace mirello
