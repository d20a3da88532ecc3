#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Json.hpp"
#include "platform/core/Result.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/net/WebClient.hpp"
#endif

namespace mirello {

// Values the game reads by key, with defaults built in, fetched from a configured address and
// kept for the next run once activated.
//
// A fetch is a GET of the address; the answer is a JSON object of key → text. Fetched values wait
// until Activate, which also writes them to the store file, so the next run starts with them. A
// server's throttle (429 with Retry-After) is kept there too, so the next run honours it.
// Completions (of the dependency check and of a fetch) run on the service's worker thread, and
// only while the main thread waits for them: a local service of WorkerAnswers, the worker takes a
// task when a frame starts (or WorkerAnswers::SettleLocal is called), and a fetch's answer from the
// server is taken as a numbered answer, so each completion lands at a frame the run decides.
class RemoteConfig {
public:
    enum class FetchStatus { Success = 0, Failure = 1, Pending = 2 };
    enum class FailureReason { None = 0, Throttled = 1, Error = 2 };
    // How the fetch task itself ended: a failed fetch is Faulted, one stopped with the service Canceled.
    enum class TaskOutcome { Completed, Faulted, Canceled };

    struct FetchInfo {
        FetchStatus lastFetchStatus = FetchStatus::Pending;
        FailureReason lastFetchFailureReason = FailureReason::None;
        // Milliseconds since 1970 (UTC); 0 when none.
        int64_t throttledEndTime = 0;
        int64_t fetchTime = 0;
        // A developer's line on the last failure.
        std::string error;
    };

    struct Options {
        // Empty: every fetch fails with reason Error.
        std::string address;
        // Where activated values are kept between runs; empty keeps them in memory only.
        std::filesystem::path storeFile;
        double timeoutSeconds = 10;
        size_t maxBytes = 256u << 10;
    };

    explicit RemoteConfig(Options options);
    // Stops the worker; a fetch in flight is cut short and completes as Canceled.
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // The game's service, made on first use from the shipped settings ("remoteConfig") and the
    // services' data folder ("remote-config.json" there).
    static RemoteConfig& Shared();
    // Replaces the game's service (the old one stops first); tests and the app's start-up.
    static void ConfigureShared(Options options);
    // No game's service until the next use makes one (the old one stops first; ProcessState's reset).
    static void ResetShared();
    static constexpr const char* kStoreFileName = "remote-config.json";

    // Status 0: the service can be used. `done` runs on the worker thread.
    void CheckAndFixDependencies(std::function<void(int status)> done);
    void SetDefaults(std::map<std::string, std::string> defaults);
    // Fetches now (a cache expiry of zero), unless a throttle from the server still holds: that
    // fails at once as Throttled. `done` runs on the worker thread after FetchInfo is updated.
    void Fetch(std::function<void(TaskOutcome)> done);
    // Makes the last fetched values the active ones and stores them. False when nothing new was
    // fetched.
    bool ActivateFetched();
    // The active value, else the default, else empty.
    std::string GetString(const std::string& key) const;
    FetchInfo Info() const;

    using Values = std::map<std::string, std::string>;
    // Parses a fetch answer: a JSON object whose every member is a text. The reason there are no
    // values for anything else.
    static Result<Values> ParseValues(const std::string& body);

    // What the store file keeps between runs.
    struct Stored {
        std::map<std::string, std::string> active;
        // The server's throttle, as FetchInfo::throttledEndTime; 0 when none.
        int64_t throttledEndTime = 0;
    };
    // Reads the store file's text: an object with "active" (as an answer's values) and, after a
    // 429, "throttledEndTime". The reason it is not, for anything else: the file is damaged.
    static Result<Stored> ParseStore(const std::string& text);

    // Outside JSON is bounded: the largest answer the parser takes whatever maxBytes says, the
    // store file (values written with some indentation, and the throttle) and the nesting.
    static constexpr size_t kMaxAnswerBytes = 4u << 20;
    static constexpr size_t kMaxStoreBytes = 6 * kMaxAnswerBytes + 4096;
    static constexpr size_t kMaxDepth = 64;

private:
    struct Task {
        std::function<void()> run;
        std::function<void()> cancel;
    };
    // The worker's steps, kept in step with the main thread's frames. Shared with an answer waiting
    // to be taken, which may outlive the service.
    struct Pace {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Task> tasks;
        bool open = false;      // the main thread waits: the worker may take a task
        bool busy = false;      // the worker runs a task's local part
        bool onServer = false;  // the worker waits for a server's answer
        bool taken = false;     // the main thread has taken that answer
        bool stopping = false;
    };
    Options options_;
    mutable std::mutex mutex_;
    std::mutex storeMutex_;  // taken before mutex_, never inside it
    std::map<std::string, std::string> defaults_, active_, fetched_;
    bool hasFetched_ = false;
    FetchInfo info_;
    std::shared_ptr<Pace> pace_ = std::make_shared<Pace>();
    int localService_ = 0;
    std::atomic<bool> stop_{false};  // read by a transfer in flight
    std::thread worker_;

    void Post(Task task);
    void Work();
    // Main thread: lets the worker run its local work and waits until it is done or on a server.
    void Settle();
    // Worker: a server's answer has come; waits until a frame takes it. False when the service stops first.
    bool WaitToBeTaken(uint64_t request);
    // A fetch's stages, on the worker.
    void DoFetch(const std::function<void(TaskOutcome)>& done);
    struct Answer;
    // Asks the server and waits until a frame takes its answer; code and status as curl gave them.
    Answer Ask();
    // What the answer makes of the fetch: the values, a throttle or a failure.
    void TakeAnswer(const Answer& answer, const std::function<void(TaskOutcome)>& done);
    void Finish(FetchStatus status, FailureReason reason, std::string error, int64_t throttledEnd,
                const std::function<void(TaskOutcome)>& done);
#ifdef __EMSCRIPTEN__
    void FetchInPage(const std::function<void(TaskOutcome)>& done);
    WebHandle webFetch_;
    std::function<void(TaskOutcome)> webDone_;
#endif
    void LoadStore();
    // Writes the active values and the throttle; any thread.
    void SaveStore();
    static Result<Values> ValuesOf(const Json& object);
};

}  // namespace mirello
