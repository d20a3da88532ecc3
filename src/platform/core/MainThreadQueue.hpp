#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace mirello {

class EngineServices;

// Work handed from other threads to the main thread. Any thread may post; the engine runs what
// is waiting at the start of each frame, in the order it was posted. The tasks are the running
// engine's: what an engine leaves untaken goes with it, and no later engine runs it. Without an
// engine, posts wait in a stand-by list until RunPending.
class MainThreadQueue {
public:
    static void Post(std::function<void()> task);
    // Runs the tasks posted before the call; tasks they post wait for the next call. Returns how
    // many ran. Main thread only.
    static size_t RunPending();
    static size_t waiting();

    // The engine's own tasks take the posts from now on (null: the stand-by list); the tasks of
    // the set that stops taking them are dropped. The engine calls it as it starts and ends.
    static void Route(EngineServices* services);
    // Drops what waits in the stand-by list (the tests' reset).
    static void DropStandby();
};

}  // namespace mirello
