/*
 * Fetches a JSON object of text values from a configured address, keeps the last fetched set apart
 * until it is activated, and answers lookups from the active set before the defaults. Work is
 * queued by Post; natively one worker thread runs it, and in the browser Settle does. A native
 * fetch goes from DoFetch through Ask and TakeAnswer, and Settle holds the frame for local work
 * but not for the server. mutex_ guards the values and the fetch info, the mutex in pace_ guards
 * the queue and its flags, and storeMutex_ orders writes to the store file. Activated values and
 * the throttle's end are kept in that file and read back by the constructor.
 */
#include "platform/services/RemoteConfig.hpp"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>

#include "platform/core/Json.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Printable.hpp"
#include "platform/core/WorkerAnswers.hpp"
#ifndef __EMSCRIPTEN__
#include "platform/net/CurlTransfer.hpp"
#endif
#include "platform/net/WebClient.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "platform/storage/Files.hpp"

namespace mirello {
namespace {

namespace fs = std::filesystem;

// A 429 without a usable Retry-After holds the next fetch back this long.
constexpr int64_t kDefaultThrottleMs = 60'000;

// Wall-clock time, not a steady clock: the throttle's end is stored on disk and compared in later
// runs, and it may come from an HTTP date.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

#ifndef __EMSCRIPTEN__  // the page's fetch goes through WebClient
struct Transfer {
    std::string body;
    std::string retryAfter;
    size_t limit = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stop = nullptr;
};

// Returning fewer bytes than were offered makes curl end the transfer with an error; tooLarge lets
// TakeAnswer name the real cause. With a limit of 100 and 90 bytes held, 10 more are accepted and
// 11 are refused whole.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->limit) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

// curl hands over one header line per call, without a terminating zero, hence the copy by length.
// "Retry-After: 120\r\n" leaves "120" in retryAfter.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) t->retryAfter.clear();  // a new answer after a redirect
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        // The cast to unsigned char matters: std::tolower is undefined for negative values, which
        // bytes above 127 can be where char is signed.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "retry-after") {
            std::string value = line.substr(colon + 1);
            const size_t b = value.find_first_not_of(" \t"), e = value.find_last_not_of(" \t\r\n");
            t->retryAfter = b == std::string::npos ? "" : value.substr(b, e - b + 1);
        }
    }
    return n;
}

// A non-zero return makes curl_easy_perform give CURLE_ABORTED_BY_CALLBACK, the code TakeAnswer
// answers as cancelled. This is how the destructor cuts a running transfer short.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}
#endif

// Seconds, or an HTTP date; the throttle's end in ms since 1970.
int64_t ThrottleEnd(const std::string& retryAfter, int64_t now) {
    // At most nine digits are taken as seconds, so neither stoll nor the multiplication by 1000
    // can overflow. "120" at now = 5000 gives 125000; "0" gives now itself, which DoFetch no
    // longer counts as throttled.
    if (!retryAfter.empty() && retryAfter.find_first_not_of("0123456789") == std::string::npos &&
        retryAfter.size() < 10)
        return now + std::stoll(retryAfter) * 1000;
    if (!retryAfter.empty()) {
#ifdef __EMSCRIPTEN__
        std::tm tm{};
        const char* end = strptime(retryAfter.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
        const time_t at = end ? timegm(&tm) : 0;
#else
        const time_t at = curl_getdate(retryAfter.c_str(), nullptr);
#endif
        // A date already past is raised to now, so the throttle never ends before the answer that
        // set it. Text that is no date falls through to the default delay.
        if (at > 0) return std::max<int64_t>(now, static_cast<int64_t>(at) * 1000);
    }
    return now + kDefaultThrottleMs;
}

struct SharedSlot {
    std::mutex mutex;
    std::unique_ptr<RemoteConfig> service;
};
SharedSlot& Slot() {
    static SharedSlot* slot = new SharedSlot;  // never freed: workers may outlive the statics
    return *slot;
}

// A setting of the wrong type or not above zero is passed over, and the default in Options stands.
// An empty data folder leaves storeFile empty, which turns LoadStore and SaveStore into no-ops.
RemoteConfig::Options OptionsFromSettings() {
    RemoteConfig::Options o;
    o.address = ServiceConfig::Text("remoteConfig/address");
    if (Json t = ServiceConfig::At("remoteConfig/timeoutSeconds"); t.is_number() && t.get<double>() > 0)
        o.timeoutSeconds = t.get<double>();
    if (Json m = ServiceConfig::At("remoteConfig/maxBytes"); m.is_number_unsigned() && m.get<size_t>() > 0)
        o.maxBytes = m.get<size_t>();
    if (fs::path folder = ServiceConfig::DataFolder(); !folder.empty())
        o.storeFile = folder / RemoteConfig::kStoreFileName;
    return o;
}

}  // namespace

// The store is read before the worker exists, so LoadStore can write active_ and info_ without a
// lock. The worker, started last, takes no task until a Settle opens the gate.
RemoteConfig::RemoteConfig(Options options) : options_(std::move(options)) {
#ifndef __EMSCRIPTEN__
    EnsureCurl();
#endif
    LoadStore();
    localService_ = WorkerAnswers::AddLocalService([this] { Settle(); });
#ifndef __EMSCRIPTEN__  // the page has one thread: Settle runs the tasks itself
    worker_ = std::thread([this] { Work(); });
#endif
}

// The order matters: first no new Settle may reach this object, then the waiters and a running
// transfer are told to stop, then the worker is joined. Only after that are the leftover tasks
// walked without the lock, as the worker no longer touches them.
RemoteConfig::~RemoteConfig() {
    WorkerAnswers::RemoveLocalService(localService_);
    {
        // stopping is set under the mutex so that a thread between testing its wait condition and
        // falling asleep cannot miss the change.
        std::lock_guard lock(pace_->mutex);
        pace_->stopping = true;
    }
    stop_.store(true);
    pace_->changed.notify_all();
    if (worker_.joinable()) worker_.join();
#ifdef __EMSCRIPTEN__
    // The callback given to WebClient holds this object, so a pending request is cancelled before
    // the members go, and its completion is still answered.
    if (webFetch_.pending()) {
        webFetch_.Cancel();
        if (webDone_) webDone_(TaskOutcome::Canceled);
    }
#endif
    // Tasks never started are answered as cancelled.
    for (auto& task : pace_->tasks)
        if (task.cancel) task.cancel();
}

// The slot's lock is held while the service is built, so two first callers get the same one. The
// reference dies with the next ConfigureShared or ResetShared; don't keep it across them.
RemoteConfig& RemoteConfig::Shared() {
    std::lock_guard lock(Slot().mutex);
    if (!Slot().service) Slot().service = std::make_unique<RemoteConfig>(OptionsFromSettings());
    return *Slot().service;
}

void RemoteConfig::ConfigureShared(Options options) {
    std::unique_ptr<RemoteConfig> old;
    {
        std::lock_guard lock(Slot().mutex);
        old = std::move(Slot().service);
        Slot().service = std::make_unique<RemoteConfig>(std::move(options));
    }
    // Destroyed after the slot's lock is released: the destructor joins the worker and runs cancel
    // completions, and one that called Shared() under that lock would deadlock.
    old.reset();
}

void RemoteConfig::ResetShared() {
    std::unique_ptr<RemoteConfig> old;
    {
        std::lock_guard lock(Slot().mutex);
        old = std::move(Slot().service);
    }
    old.reset();
}

void RemoteConfig::Post(Task task) {
    {
        std::lock_guard lock(pace_->mutex);
        pace_->tasks.push_back(std::move(task));
    }
    pace_->changed.notify_all();
}

// Runs tasks one at a time in the order they were posted, and only while Settle holds the gate
// open. Tasks still queued at a stop are left for the destructor to cancel.
void RemoteConfig::Work() {
    Pace& p = *pace_;
    for (;;) {
        Task task;
        {
            std::unique_lock lock(p.mutex);
            p.changed.wait(lock, [&] { return p.stopping || (p.open && !p.tasks.empty()); });
            if (p.stopping) return;
            task = std::move(p.tasks.front());
            p.tasks.pop_front();
            // Set under the same lock as the pop; otherwise Settle could see an empty queue and an
            // idle worker while a task is still in hand.
            p.busy = true;
        }
        // Run without the lock, so a completion may itself call Fetch or post another task.
        task.run();
        {
            std::lock_guard lock(p.mutex);
            p.busy = false;
        }
        p.changed.notify_all();
    }
}

// Lets the worker run during this call and returns once the queue is empty and the worker idle, or
// once a fetch is waiting on the server. Tasks queued behind such a fetch stay there until it is
// done.
void RemoteConfig::Settle() {
    Pace& p = *pace_;
#ifdef __EMSCRIPTEN__
    // The frame waits for the local work here, so it runs here, task after task.
    while (!p.stopping && !p.tasks.empty()) {
        Task task = std::move(p.tasks.front());
        p.tasks.pop_front();
        task.run();
    }
    return;
#endif
    std::unique_lock lock(p.mutex);
    p.open = true;
    p.changed.notify_all();
    p.changed.wait(lock, [&] { return p.stopping || p.onServer || (!p.busy && p.tasks.empty()); });
    // Closing the gate keeps tasks posted between frames from starting before the next Settle.
    p.open = false;
}

// Blocks the worker after a transfer until the arrival closure has run, true when it has and false
// when the service stops first. The closure holds its own share of Pace, so it stays valid even if
// it outlives this object.
bool RemoteConfig::WaitToBeTaken(uint64_t request) {
    std::shared_ptr<Pace> pace = pace_;
    WorkerAnswers::Arrive(request, [pace] {
        {
            std::lock_guard lock(pace->mutex);
            // Busy from here, so the frame's next settle waits for the completion.
            pace->taken = true;
            pace->onServer = false;
            pace->busy = true;
        }
        pace->changed.notify_all();
    });
    std::unique_lock lock(pace->mutex);
    pace->changed.wait(lock, [&] { return pace->taken || pace->stopping; });
    // taken is tested before stopping, so an answer already taken counts even when a stop came at
    // the same moment. The exchange clears it for the next fetch.
    if (std::exchange(pace->taken, false)) return true;
    // Released before calling into WorkerAnswers, because the arrival closure locks this same
    // mutex.
    lock.unlock();
    WorkerAnswers::Withdraw(request);
    return false;
}

// Nothing is checked: the answer is 0, given through the queue so that it keeps its place among
// other tasks. The cancel part is empty, so done is not called if the service stops before the
// task runs.
void RemoteConfig::CheckAndFixDependencies(std::function<void(int)> done) {
    Post({[done] {
              if (done) done(0);
          },
          {}});
}

// Replaces the whole set; defaults from an earlier call are not merged in.
void RemoteConfig::SetDefaults(std::map<std::string, std::string> defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(defaults);
}

// The status turns Pending before the task is queued, so Info shows it as soon as this returns.
// Exactly one of the two closures answers done: the first if the task is run, the second if it is
// still queued when the service stops.
void RemoteConfig::Fetch(std::function<void(TaskOutcome)> done) {
    {
        std::lock_guard lock(mutex_);
        info_.lastFetchStatus = FetchStatus::Pending;
    }
    Post({[this, done] { DoFetch(done); },
          [done] {
              if (done) done(TaskOutcome::Canceled);
          }});
}

Result<RemoteConfig::Values> RemoteConfig::ParseValues(const std::string& body) {
    Result<Json> parsed = ParseBoundedJson(body, {.maxBytes = kMaxAnswerBytes, .maxDepth = kMaxDepth});
    if (!parsed) return Fail("the answer is not a JSON object: " + parsed.error());
    if (!parsed->is_object()) return Fail("the answer is not a JSON object");
    return ValuesOf(*parsed);
}

// All or nothing: {"a":"1","b":2} fails as a whole because of "b", so a partly usable answer never
// replaces a good set.
Result<RemoteConfig::Values> RemoteConfig::ValuesOf(const Json& object) {
    if (!object.is_object()) return Fail("the values are not a JSON object");
    Values out;
    for (auto& [key, value] : object.items()) {
        if (!value.is_string()) return Fail("the value of \"" + key.substr(0, 80) + "\" is not a text");
        out[key] = value.get<std::string>();
    }
    return out;
}

// The active values are required and the throttle's end is optional, but a negative or fractional
// end refuses the whole text. LoadStore treats any failure here as a damaged file.
Result<RemoteConfig::Stored> RemoteConfig::ParseStore(const std::string& text) {
    Result<Json> parsed = ParseBoundedJson(text, {.maxBytes = kMaxStoreBytes, .maxDepth = kMaxDepth});
    if (!parsed) return Fail(parsed.error());
    if (!parsed->is_object() || !parsed->contains("active")) return Fail("not an object with the active values");
    Result<Values> active = ValuesOf((*parsed)["active"]);
    if (!active) return Fail(active.error());
    Stored out{.active = std::move(*active)};
    if (parsed->contains("throttledEndTime")) {
        const Json& end = (*parsed)["throttledEndTime"];
        if (!end.is_number_integer() || end.get<int64_t>() < 0) return Fail("the throttle's end is not a time");
        out.throttledEndTime = end.get<int64_t>();
    }
    return out;
}

#ifndef __EMSCRIPTEN__
// What Ask brings back for TakeAnswer to judge. The curl handle writes into transfer and
// errorText, so the object must stay in place until the handle is cleaned up.
struct RemoteConfig::Answer {
    Transfer transfer;
    bool made = true;
    CURLcode code = CURLE_OK;
    long status = 0;
    char errorText[CURL_ERROR_SIZE] = {};
};
#endif

// Records the outcome and then answers done, after the lock is released, so the completion may
// call Info or ActivateFetched. A throttledEnd of 0 leaves the earlier throttle as it was, and
// fetchTime moves only on success.
void RemoteConfig::Finish(FetchStatus status, FailureReason reason, std::string error, int64_t throttledEnd,
                          const std::function<void(TaskOutcome)>& done) {
    if (!error.empty()) Log::Debug("remote configuration: " + error);
    {
        std::lock_guard lock(mutex_);
        info_.lastFetchStatus = status;
        info_.lastFetchFailureReason = reason;
        if (throttledEnd) info_.throttledEndTime = throttledEnd;
        if (status == FetchStatus::Success) info_.fetchTime = NowMs();
        info_.error = std::move(error);
    }
    if (done) done(status == FetchStatus::Success ? TaskOutcome::Completed : TaskOutcome::Faulted);
}

void RemoteConfig::DoFetch(const std::function<void(TaskOutcome)>& done) {
    const int64_t start = NowMs();
    int64_t throttledUntil = 0;
    {
        std::lock_guard lock(mutex_);
        throttledUntil = info_.throttledEndTime;
    }
    // Also holds for a throttle loaded from the store, so a restart does not get round the
    // server's wait. No request is made in that case.
    if (throttledUntil > start)
        return Finish(FetchStatus::Failure, FailureReason::Throttled, "still throttled by the server", 0, done);
    if (options_.address.empty())
        return Finish(FetchStatus::Failure, FailureReason::Error, "no address configured", 0, done);
    if (!IsWebUrl(options_.address))
        return Finish(FetchStatus::Failure, FailureReason::Error, "the address is not http or https", 0, done);
#ifdef __EMSCRIPTEN__
    FetchInPage(done);
#else
    TakeAnswer(Ask(), done);
#endif
}

#ifndef __EMSCRIPTEN__
// Runs the transfer on the worker thread and returns only once the answer has been taken or the
// service stops. Nothing is judged here; even a failed transfer goes to TakeAnswer.
RemoteConfig::Answer RemoteConfig::Ask() {
    Answer a;
    Transfer& t = a.transfer;
    t.limit = options_.maxBytes;
    t.stop = &stop_;
    CURL* e = NewTransfer({.url = options_.address,
                           .maxRedirects = 3,
                           .timeoutSeconds = options_.timeoutSeconds,
                           .maxBodyBytes = options_.maxBytes},
                          a.errorText);
    if (!e) {
        a.made = false;
        return a;
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    // Numbered as it is asked, while the main thread waits for the local work that asks it.
    const uint64_t request = WorkerAnswers::NewRequest();
    {
        // Both flags change in one step, so Settle wakes and lets the frame go on while the worker
        // sits in curl_easy_perform.
        std::lock_guard lock(pace_->mutex);
        pace_->busy = false;
        pace_->onServer = true;
    }
    pace_->changed.notify_all();
    a.code = curl_easy_perform(e);
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &a.status);
    curl_easy_cleanup(e);
    // Whatever the server said is taken at a frame's start; the service may stop first.
    if (!WaitToBeTaken(request)) a.code = CURLE_ABORTED_BY_CALLBACK;
    return a;
}

void RemoteConfig::TakeAnswer(const Answer& a, const std::function<void(TaskOutcome)>& done) {
    if (!a.made) return Finish(FetchStatus::Failure, FailureReason::Error, "no transfer could be made", 0, done);
    // Doesn't go through Finish, which would answer Faulted; a stop is reported as Canceled.
    if (a.code == CURLE_ABORTED_BY_CALLBACK) {
        {
            std::lock_guard lock(mutex_);
            info_.lastFetchStatus = FetchStatus::Failure;
            info_.lastFetchFailureReason = FailureReason::Error;
            info_.error = "stopped with the service";
        }
        if (done) done(TaskOutcome::Canceled);
        return;
    }
    // Tested before the transfer's own code: a 429 counts as a throttle even when its body was too
    // large or broke off.
    if (a.status == 429) {
        const int64_t end = ThrottleEnd(a.transfer.retryAfter, NowMs());
        {
            std::lock_guard lock(mutex_);
            info_.throttledEndTime = end;
        }
        // Kept with the values: the next start must not ask again before the server allows.
        SaveStore();
        return Finish(FetchStatus::Failure, FailureReason::Throttled, "throttled by the server (429)", end, done);
    }
    if (a.code != CURLE_OK) {
        std::string why = a.transfer.tooLarge || a.code == CURLE_FILESIZE_EXCEEDED
                              ? "the answer is over " + std::to_string(options_.maxBytes) + " bytes"
                              : std::string(*a.errorText ? a.errorText : curl_easy_strerror(a.code));
        return Finish(FetchStatus::Failure, FailureReason::Error, std::move(why), 0, done);
    }
    // Redirects have been followed by now, so a 3xx left over here is a failure like a 404.
    if (a.status < 200 || a.status >= 300)
        return Finish(FetchStatus::Failure, FailureReason::Error, "the server answered " + std::to_string(a.status), 0,
                      done);
    Result<Values> values = ParseValues(a.transfer.body);
    if (!values) return Finish(FetchStatus::Failure, FailureReason::Error, values.error(), 0, done);
    {
        // Only the fetched set changes; lookups keep giving the old values until ActivateFetched.
        std::lock_guard lock(mutex_);
        fetched_ = std::move(*values);
        hasFetched_ = true;
    }
    Finish(FetchStatus::Success, FailureReason::None, "", 0, done);
}
#else
// The browser's fetch in place of the worker's transfer: its answer is taken at a frame's start
// like any server's, and the completion runs then, on the page's one thread.
void RemoteConfig::FetchInPage(const std::function<void(TaskOutcome)>& done) {
    WebRequest request = WebRequest::Get(options_.address);
    request.timeoutSeconds = options_.timeoutSeconds;
    request.maxBodyBytes = options_.maxBytes;
    request.maxRedirects = 3;
    webDone_ = done;
    webFetch_ = WebClient::Shared().Send(std::move(request), [this](const WebResponse& r) {
        // Taken out of the member first, so the destructor cannot answer the same completion a
        // second time.
        auto done = std::exchange(webDone_, nullptr);
        if (r.status == 429) {
            const int64_t end = ThrottleEnd(r.Header("retry-after"), NowMs());
            {
                std::lock_guard lock(mutex_);
                info_.throttledEndTime = end;
            }
            SaveStore();
            return Finish(FetchStatus::Failure, FailureReason::Throttled, "throttled by the server (429)", end, done);
        }
        if (r.failure == WebFailure::TooLarge)
            return Finish(FetchStatus::Failure, FailureReason::Error,
                          "the answer is over " + std::to_string(options_.maxBytes) + " bytes", 0, done);
        // HttpError is let through so that the check below can report the status number.
        if (!r.ok() && r.failure != WebFailure::HttpError)
            return Finish(FetchStatus::Failure, FailureReason::Error, r.error, 0, done);
        if (r.status < 200 || r.status >= 300)
            return Finish(FetchStatus::Failure, FailureReason::Error, "the server answered " + std::to_string(r.status),
                          0, done);
        Result<Values> values = ParseValues(r.body);
        if (!values) return Finish(FetchStatus::Failure, FailureReason::Error, values.error(), 0, done);
        {
            std::lock_guard lock(mutex_);
            fetched_ = std::move(*values);
            hasFetched_ = true;
        }
        Finish(FetchStatus::Success, FailureReason::None, "", 0, done);
    });
}
#endif

// True once per successful fetch, even if the new values equal the old ones; a second call without
// a new fetch gives false. SaveStore is called outside the block because it locks mutex_ itself.
bool RemoteConfig::ActivateFetched() {
    {
        std::lock_guard lock(mutex_);
        if (!hasFetched_) return false;
        hasFetched_ = false;
        active_ = fetched_;
    }
    SaveStore();
    return true;
}

// An active value wins even when it is empty; the default is used only if the key is absent from
// the active set. A key in neither gives an empty text.
std::string RemoteConfig::GetString(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

RemoteConfig::FetchInfo RemoteConfig::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

void RemoteConfig::LoadStore() {
    if (options_.storeFile.empty()) return;
    const fs::path& file = options_.storeFile;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return;
    if (status.type() != fs::file_type::regular) {
        // Not ours to move: whatever stands there is left alone, and the built-in values stand.
        Log::Warning("remote configuration: " + Printable(file.string(), 1024) +
                     " is not a regular file and is not read; the built-in values are used");
        return;
    }
    // A control byte is written as six, so this holds any answer that was within maxBytes.
    const size_t limit = std::min(kMaxStoreBytes, 6 * options_.maxBytes + 4096);
    Result<std::string> text = ReadRegularFile(file, limit);
    // Separates a failed read from bad content: a file within the limit that still could not be
    // read stays in place, while one over the limit goes on to be treated as damaged.
    if (const uintmax_t size = fs::file_size(file, ec); !text && !ec && size <= limit) {
        // A file the game may not read, or a disk that failed, is not damaged: it stays.
        Log::Warning("remote configuration: the stored values in " + Printable(file.string(), 1024) +
                     " cannot be read (" + text.error() + "); the built-in values are used");
        return;
    }
    Result<Stored> stored = text ? ParseStore(*text) : Fail(text.error());
    if (stored) {
        active_ = std::move(stored->active);
        info_.throttledEndTime = stored->throttledEndTime;
        return;
    }
    // Moving the file keeps its content from being overwritten by the next SaveStore, which writes
    // to the same path.
    const Result<fs::path> aside = MoveAsideDamaged(file);
    const std::string moved =
        aside ? "moved aside to " + Printable(aside->string(), 1024) : "cannot be moved aside (" + aside.error() + ")";
    Log::Warning("remote configuration: the stored values in " + Printable(file.string(), 1024) + " are unreadable (" +
                 stored.error() + "): the file is damaged, " + moved + "; the built-in values are used");
}

void RemoteConfig::SaveStore() {
    if (options_.storeFile.empty()) return;
    // One writer at a time, each writing what holds when its turn comes: an older state never
    // lands over a newer one.
    std::lock_guard storing(storeMutex_);
    Json stored;
    {
        // storeMutex_ is taken before mutex_, and any new code needing both must keep that order.
        // mutex_ is let go before the disk is touched, so lookups don't wait for the write.
        std::lock_guard lock(mutex_);
        stored = {{"active", active_}};
        if (info_.throttledEndTime > 0) stored["throttledEndTime"] = info_.throttledEndTime;
    }
    std::error_code ec;
    // The error is not looked at here: if the folder is missing, the write below fails and gives
    // the warning.
    fs::create_directories(options_.storeFile.parent_path(), ec);
    // With the replace handler, invalid UTF-8 in a value is written as a replacement character;
    // the default handler would throw.
    if (auto written = WriteOutputFile(options_.storeFile, stored.dump(1, ' ', false, Json::error_handler_t::replace));
        !written)
        Log::Warning("remote configuration: cannot keep the activated values: " + written.error());
}

}  // namespace mirello
