/*
 * Runs web requests on one worker thread and brings their answers back to the main thread.
 * WebClient::Start puts a Transfer in the incoming list and wakes the worker; Core::Run hands it
 * to curl's multi handle, OnBody and OnHeader collect the answer, Finish sorts out the result and
 * decodes a picture, and Deliver calls the callback. The list and the stopping flag are shared
 * under the mutex; the cancelled flag and the active count are atomic. The destructor must stop
 * and join the worker before curl's multi handle goes.
 */
#include "platform/net/WebClient.hpp"
#include "platform/net/WebText.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/WorkerAnswers.hpp"
#include "platform/net/CurlTransfer.hpp"

namespace mirello {
namespace {

using webtext::Lower;
using webtext::SameName;
using webtext::Seconds;
using webtext::Trim;

// Headers are only read for a few values (Retry-After, Content-Type); more than this is an attack.
constexpr size_t kMaxHeaderBytes = 64u << 10;

}  // namespace

// Shared by the caller's handle, the transfer and the queued answer, so it lasts until all have
// let go. The core is held weakly: a handle kept after its client is gone finds nothing to wake.
struct WebHandle::State {
    std::atomic<bool> cancelled{false};
    std::weak_ptr<WebClient::Core> core;
    // Touched on the main thread only, so whatever the callback holds is also let go there.
    WebClient::Callback callback;
    // A picture's answer: decoded on the worker, handed over with its pixels finished.
    WebClient::TextureCallback textureCallback;
    bool finished = false;
    // The request's number among the run's answers; 0 for one answered without a transfer.
    uint64_t request = 0;
};

namespace {

// One transfer, owned by the worker from the moment it is queued.
struct Transfer {
    std::shared_ptr<WebHandle::State> state;
    WebRequest request;
    // The Transfer stays at one heap address behind its unique_ptr, because curl holds pointers to
    // it, to its error buffer and to its post fields until this handle is cleaned up.
    CURL* easy = nullptr;
    std::string postFields;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    size_t headerBytes = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
    // Set for a picture: how it is decoded and finished on the worker.
    bool picture = false;
    TextureLimits limits;
    PictureFilter filter = nullptr;

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

// Subtracting keeps the size test from overflowing, as the stored body never passes the limit.
// With a limit of 100 and 90 bytes stored, a piece of 10 fits; one of 11 stops the transfer and
// none of it is kept.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (n > t->request.maxBodyBytes - t->body.size()) {
        t->tooLarge = true;
        return 0;  // curl stops the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // The count runs on over redirects though the headers are cleared, so the limit covers the
    // whole chain: three answers of 30 KiB each are stopped during the third.
    t->headerBytes += n;
    if (t->headerBytes > kMaxHeaderBytes) {
        t->tooLarge = true;
        return 0;
    }
    std::string_view line(data, n);
    // Every answer in a redirect chain starts with its status line; only the last one's headers count.
    if (line.starts_with("HTTP/")) {
        t->headers.clear();
        return n;
    }
    // Split at the first colon, so a value with colons of its own stays whole. A line without one,
    // like the blank line that ends the headers, is passed over.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name(Trim(line.substr(0, colon)));
    std::transform(name.begin(), name.end(), name.begin(), Lower);
    t->headers.emplace_back(std::move(name), std::string(Trim(line.substr(colon + 1))));
    return n;
}

// A cancellation can come after the worker has queued the answer, hence the test here. Finished is
// set and the callbacks are moved out before either runs, so one that cancels its own handle
// changes nothing and is not destroyed while running.
void Deliver(const std::shared_ptr<WebHandle::State>& state, const WebResponse& response,
             std::shared_ptr<const RuntimeTexture> texture = nullptr) {
    if (state->cancelled || state->finished) return;
    state->finished = true;
    auto callback = std::exchange(state->callback, nullptr);
    auto textureCallback = std::exchange(state->textureCallback, nullptr);
    if (callback) callback(response);
    if (textureCallback) textureCallback(response, std::move(texture));
}

// An answer given without a transfer (a bad address): the next frame, as the run alone decides.
void Post(std::shared_ptr<WebHandle::State> state, WebResponse response) {
    MainThreadQueue::Post([state = std::move(state), response = std::move(response)] { Deliver(state, response); });
}

// A picture's bytes become finished pixels here, on the worker: no frame waits on a picture.
std::shared_ptr<const RuntimeTexture> DecodePicture(Transfer& t, WebResponse& response) {
    if (!t.picture || !response.ok()) return nullptr;
    auto texture = RuntimeTexture::Decode(response.body, t.limits, t.filter);
    if (!texture) {
        response.failure = WebFailure::BadContent;
        response.error = texture.error();
    }
    // The pixels are what the caller wanted; the bytes need not cross to the main thread.
    response.body.clear();
    response.body.shrink_to_fit();
    return std::move(texture).value_or(nullptr);
}

}  // namespace

struct WebClient::Core {
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;  // under mutex
    bool stopping = false;                            // under mutex
    std::atomic<size_t> active{0};
    CURLM* multi = nullptr;
    std::thread worker;

    void Wake() {
        if (multi) curl_multi_wakeup(multi);
    }
    void Run();
    bool Start(Transfer& t);
    void Finish(std::unique_ptr<Transfer> t, CURLcode code);
};

bool WebClient::Core::Start(Transfer& t) {
    const WebRequest& r = t.request;
    t.easy = NewTransfer({.url = r.url,
                          .maxRedirects = r.maxRedirects,
                          .timeoutSeconds = r.timeoutSeconds,
                          .maxBodyBytes = r.maxBodyBytes},
                         t.errorText);
    if (!t.easy) return false;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    if (r.method == WebRequest::Method::PostForm) {
        // A form of a = "1 2" and b = "x" becomes a=1%202&b=x. curl does not copy POSTFIELDS, so
        // the text stays in the Transfer.
        for (auto& [name, value] : r.form) {
            if (!t.postFields.empty()) t.postFields += '&';
            t.postFields += UrlEncode(name) + '=' + UrlEncode(value);
        }
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postFields.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.postFields.c_str());
    }
    return curl_multi_add_handle(multi, e) == CURLM_OK;
}

void WebClient::Core::Finish(std::unique_ptr<Transfer> t, CURLcode code) {
    WebResponse response;
    if (t->easy) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = status;
        char* url = nullptr;
        if (curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) response.finalUrl = url;
    }
    std::string detail = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
    switch (code) {
        case CURLE_OK:
            // To curl a 404 is a transfer that worked, so the status is judged here. A 302 with
            // redirects off passes as no failure.
            if (response.status >= 400) {
                response.failure = WebFailure::HttpError;
                response.error = "HTTP " + std::to_string(response.status);
            }
            break;
        case CURLE_OPERATION_TIMEDOUT:
            response.failure = WebFailure::Timeout;
            response.error = "no answer within " + Seconds(t->request.timeoutSeconds) + ": " + detail;
            break;
        case CURLE_FILESIZE_EXCEEDED: t->tooLarge = true; break;
        case CURLE_UNSUPPORTED_PROTOCOL:
            response.failure = WebFailure::BadUrl;
            response.error = "only http and https are followed: " + detail;
            break;
        default:
            response.failure = WebFailure::Network;
            response.error = detail;
            break;
    }
    // OnBody and OnHeader stop curl with a write error, which the switch has just called Network;
    // the flag puts the real reason in its place.
    if (t->tooLarge && code != CURLE_OK) {
        response.failure = WebFailure::TooLarge;
        response.error = "the answer is over the limit of " + std::to_string(t->request.maxBodyBytes) + " bytes";
    }
    // An HTTP error keeps its body and headers; the other failures drop whatever had come in.
    if (response.failure == WebFailure::None || response.failure == WebFailure::HttpError) {
        response.body = std::move(t->body);
        response.headers = std::move(t->headers);
    }
    auto texture = DecodePicture(*t, response);
    const uint64_t request = t->state->request;
    WorkerAnswers::Arrive(request, [state = t->state, response = std::move(response), texture = std::move(texture)] {
        Deliver(state, response, texture);
    });
    // The state goes with the transfer; the queued answer keeps its own.
    t.reset();
    --active;
}

void WebClient::Core::Run() {
    std::vector<std::unique_ptr<Transfer>> running;
    // For transfers that end without an answer: the request's number is withdrawn, and the easy
    // handle leaves the multi handle before erase destroys it. Returns the next iterator, as erase
    // does.
    auto drop = [&](auto it) {
        curl_multi_remove_handle(multi, (*it)->easy);
        WorkerAnswers::Withdraw((*it)->state->request);
        --active;
        return running.erase(it);
    };
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> fresh;
        {
            // Only the swap is done under the lock; starting the transfers outside it keeps
            // WebClient::Start from waiting on curl.
            std::lock_guard lock(mutex);
            if (stopping) break;
            fresh.swap(incoming);
        }
        for (auto& t : fresh) {
            if (t->state->cancelled) {
                WorkerAnswers::Withdraw(t->state->request);
                --active;
            } else if (Start(*t)) {
                running.push_back(std::move(t));
            } else {
                Finish(std::move(t), CURLE_FAILED_INIT);
            }
        }
        for (auto it = running.begin(); it != running.end();) it = (*it)->state->cancelled ? drop(it) : it + 1;

        int still = 0;
        curl_multi_perform(multi, &still);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it =
                std::find_if(running.begin(), running.end(), [&](auto& t) { return t->easy == msg->easy_handle; });
            if (it == running.end()) continue;
            // Taken now, since removing the handle from curl makes msg invalid. The transfer is
            // moved out of the list before the erase, which would otherwise destroy it.
            const CURLcode code = msg->data.result;
            std::unique_ptr<Transfer> done = std::move(*it);
            running.erase(it);
            curl_multi_remove_handle(multi, done->easy);
            Finish(std::move(done), code);
        }
        // Wakes for socket activity, curl's own timers, a new request or a cancellation.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    while (!running.empty()) drop(running.begin());
}

// --- WebHandle ---------------------------------------------------------------------------------

void WebHandle::Cancel() {
    // The callbacks are let go at once on the caller's thread, not when the worker gets round to
    // it. The wake makes Run drop the transfer now instead of at its next turn.
    if (!state_) return;
    auto state = std::move(state_);
    if (state->finished || state->cancelled) return;
    state->cancelled = true;
    state->callback = nullptr;
    state->textureCallback = nullptr;
    if (state->request) WorkerAnswers::Withdraw(state->request);
    if (auto core = state->core.lock()) core->Wake();
}

bool WebHandle::pending() const { return state_ && !state_->finished && !state_->cancelled; }

// --- WebClient ---------------------------------------------------------------------------------

WebClient::WebClient() : core_(std::make_shared<Core>()) {
    EnsureCurl();
    core_->multi = curl_multi_init();
    Core* core = core_.get();
    // Without a multi handle there is no worker, and Start answers with Network. The bare pointer
    // holds because the destructor joins the thread before core_ goes.
    if (core_->multi) core_->worker = std::thread([core] { core->Run(); });
}

WebClient::~WebClient() {
    {
        // Run leaves at the flag without taking the incoming list, so what is left there is
        // withdrawn after the join, when no lock is needed. The multi handle goes last, once Run
        // has removed its easy handles. Transfers cut off this way never reach Finish, so their
        // callbacks are not called.
        std::lock_guard lock(core_->mutex);
        core_->stopping = true;
    }
    core_->Wake();
    if (core_->worker.joinable()) core_->worker.join();
    for (auto& t : core_->incoming) WorkerAnswers::Withdraw(t->state->request);
    core_->incoming.clear();
    if (core_->multi) curl_multi_cleanup(core_->multi);
    core_->multi = nullptr;
}

WebHandle WebClient::Start(WebRequest request, Callback done, TextureCallback textureDone, const PictureWork& picture) {
    auto state = std::make_shared<WebHandle::State>();
    state->core = core_;
    state->callback = std::move(done);
    state->textureCallback = std::move(textureDone);
    // Both refusals are posted rather than delivered here, so the callback does not run before the
    // caller has its handle.
    if (!IsWebUrl(request.url) || !core_->multi) {
        WebResponse response;
        response.failure = core_->multi ? WebFailure::BadUrl : WebFailure::Network;
        response.error = core_->multi ? "not an http or https address" : "web requests cannot start";
        Post(state, std::move(response));
        return WebHandle(state);
    }
    state->request = WorkerAnswers::NewRequest();
    auto transfer = std::make_unique<Transfer>();
    transfer->state = state;
    transfer->request = std::move(request);
    transfer->picture = picture.wanted;
    transfer->limits = picture.limits;
    transfer->filter = picture.filter;
    // Raised before the worker can see the transfer; otherwise its --active could come first and
    // wrap the unsigned count.
    ++core_->active;
    {
        std::lock_guard lock(core_->mutex);
        core_->incoming.push_back(std::move(transfer));
    }
    core_->Wake();
    return WebHandle(state);
}

size_t WebClient::active() const { return core_->active; }

// --- URLs --------------------------------------------------------------------------------------

std::string UrlEncode(std::string_view text) {
    // curl_easy_escape takes a length of 0 as an order to measure the text itself, but a
    // string_view need not end in a zero. The length goes in as an int, hence the upper bound.
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
    EnsureCurl();
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) return {};
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

bool IsWebUrl(std::string_view url) {
    // A NUL would cut the text short at c_str(), and curl would judge only the part before it.
    if (url.empty() || url.find('\0') != std::string_view::npos) return false;
    // curl reads "http:///feed" as the host "feed"; an address without its host is a mistake.
    const size_t sep = url.find("://");
    if (sep == std::string_view::npos || sep + 3 >= url.size() ||
        std::string_view("/?#").find(url[sep + 3]) != std::string_view::npos)
        return false;
    EnsureCurl();
    CURLU* u = curl_url();
    if (!u) return false;
    const std::string text(url);
    bool ok = curl_url_set(u, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    ok = ok && curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
         curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    ok = ok && (SameName(scheme, "http") || SameName(scheme, "https")) && host && *host;
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return ok;
}

}  // namespace mirello
