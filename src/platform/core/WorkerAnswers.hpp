#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace mirello {

// Answers that worker threads bring back, taken by the main thread at the start of a frame, so that
// a headless run stays a function of its seed and script however busy the machine is.
//
// A frame first waits for the local services (those that need no network) to finish what they
// were asked, then takes every server answer that has come, in the order its requests were made.
// Each request to a server has a number, given in the order the run makes them; the frame its
// answer was taken at goes to a log. A replay hands those frames back: an answer that comes
// sooner waits for its frame, and that frame waits for one that comes later.
class WorkerAnswers {
public:
    struct Taken {
        uint64_t request = 0;
        uint64_t frame = 0;
        bool operator==(const Taken&) const = default;
    };

    // The next request's number (from 1). The main thread, or a local service's worker while the
    // main thread waits for it.
    static uint64_t NewRequest();
    // The number NewRequest gave last (0 before any).
    static uint64_t LastRequest();
    // Any thread: the answer of `request` has come; `take` runs on the main thread at its frame.
    static void Arrive(uint64_t request, std::function<void()> take);
    // The request will never be answered (cancelled, or its service stopped); an answer already
    // come is dropped untaken.
    static void Withdraw(uint64_t request);

    // Main thread, at the start of `frame`: the local services settle, then the due answers are
    // taken, each followed by the local work it started.
    static void TakeDue(uint64_t frame);
    // Main thread: waits until no local service has work left that needs no server.
    static void SettleLocal();
    // A local service's wait for its own work (main thread only); the id removes it again.
    static int AddLocalService(std::function<void()> settle);
    static void RemoveLocalService(int id);

    // Answers come and not yet taken.
    static size_t waiting();
    // Every answer taken so far in this run, in the order taken.
    static std::vector<Taken> TakenLog();
    // Called on the main thread as each answer is taken (a recording keeps these).
    static void OnTaken(std::function<void(const Taken&)> hook);
    // The frames a recording took its answers at; answers it does not name are taken as they come.
    static void Replay(std::vector<Taken> schedule);

    // Log, schedule and held answers back to a fresh run's (numbers and services stay); for tests.
    static void ResetForTests();
};

}  // namespace mirello
