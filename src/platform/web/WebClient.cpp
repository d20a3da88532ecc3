// The page's web requests: the browser fetches, on the main thread, behind the same WebClient as
// the desktop's curl worker. Limits, cancellation and the order answers are taken in stay the same.
#include "platform/net/WebClient.hpp"
#include "platform/net/WebText.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/WorkerAnswers.hpp"

namespace mirello {
namespace {

using webtext::Lower;
using webtext::SameName;
using webtext::Seconds;
using webtext::Trim;

// In seconds: the upper bound of a request's timeout, and the value used when the asked one is
// infinite or not a number.
constexpr double kLongestTimeout = 600;

// Closing a fetch frees it but leaves the browser's request running, whose handlers would then
// write into the freed memory: the request is stopped, its handlers dropped, before each close.
// clang-format off
EM_JS(void, mirello_fetch_abort, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr) return;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
});
// clang-format on

}  // namespace

// One request from Start to its delivery or cancellation. The handle, the core's running set and
// the queued answer share it, so it outlives whichever of them goes first. At most one of
// cancelled and finished ends it, and Deliver does nothing once either is set.
struct WebHandle::State {
    bool cancelled = false;
    bool finished = false;
    // Weak, so a handle kept after its client is gone does not keep the core alive.
    std::weak_ptr<WebClient::Core> core;
    WebClient::Callback callback;
    WebClient::TextureCallback textureCallback;
    // Stays 0 for a refused address, which takes no place in the order of answers; Cancel then has
    // nothing to withdraw.
    uint64_t request = 0;
    // The browser's transfer while it runs; closing it aborts the transfer.
    emscripten_fetch_t* fetch = nullptr;
    WebRequest asked;
    bool picture = false;
    TextureLimits limits;
    PictureFilter filter = nullptr;
    // The encoded form. The fetch points into this string, so it must live and stay unchanged
    // until the transfer ends.
    std::string postFields;
    double startedMs = 0;
    bool tooLarge = false;
};

// active and running change together: Start adds to both, Finished and Close take from both. An
// answer that has arrived but still waits for delivery is no longer counted.
struct WebClient::Core {
    size_t active = 0;
    // Transfers in flight, each keeping its state alive until the browser answers or it is closed.
    std::set<std::shared_ptr<WebHandle::State>> running;

    void Close(const std::shared_ptr<WebHandle::State>& state);
};

namespace {

void Deliver(const std::shared_ptr<WebHandle::State>& state, const WebResponse& response,
             std::shared_ptr<const RuntimeTexture> texture = nullptr) {
    if (state->cancelled || state->finished) return;
    // Marked and emptied before the callbacks run, so that a callback which cancels its own handle
    // or asks pending() sees a finished request, and no second delivery can happen.
    state->finished = true;
    auto callback = std::exchange(state->callback, nullptr);
    auto textureCallback = std::exchange(state->textureCallback, nullptr);
    if (callback) callback(response);
    if (textureCallback) textureCallback(response, std::move(texture));
}

// Splits the browser's header block into lines and each line at its first colon, so a value such
// as "10:30" keeps its own. Names are lowered for lookup; a repeated header stays as separate
// entries in the order received.
std::vector<std::pair<std::string, std::string>> HeadersOf(emscripten_fetch_t* f) {
    std::vector<std::pair<std::string, std::string>> out;
    const size_t length = emscripten_fetch_get_response_headers_length(f);
    if (length == 0) return out;
    std::string text(length + 1, '\0');
    emscripten_fetch_get_response_headers(f, text.data(), text.size());
    text.resize(std::strlen(text.c_str()));
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        // Advanced before the colon test, since a line without one is skipped by continue and
        // would otherwise be read again forever.
        at = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name(Trim(line.substr(0, colon)));
        std::transform(name.begin(), name.end(), name.begin(), Lower);
        out.emplace_back(std::move(name), std::string(Trim(line.substr(colon + 1))));
    }
    return out;
}

// Turns the raw pointer in userData back into a shared one by searching the running set. The
// caller's copy then keeps the state alive after it is erased from that set. Null when the core is
// gone or the state is not registered.
std::shared_ptr<WebHandle::State> StateOf(emscripten_fetch_t* f) {
    auto* raw = static_cast<WebHandle::State*>(f->userData);
    if (auto core = raw->core.lock())
        for (const auto& s : core->running)
            if (s.get() == raw) return s;
    return nullptr;
}

// The browser has answered (or failed): the answer is taken at a frame's start, in request order.
void Finished(emscripten_fetch_t* f, bool succeeded) {
    std::shared_ptr<WebHandle::State> state = StateOf(f);
    if (!state || state->fetch != f) return;  // closed by a cancellation
    WebResponse response;
    response.status = f->status;
    response.finalUrl = state->asked.url;
    const double seconds = (emscripten_get_now() - state->startedMs) / 1000.0;
    if (state->tooLarge) {
        response.failure = WebFailure::TooLarge;
        response.error = "the answer is over the limit of " + std::to_string(state->asked.maxBodyBytes) + " bytes";
    } else if (succeeded || f->status >= 400) {
        // A status of 400 or more comes through the error handler, yet it is a full answer: its
        // body and headers are kept beside the HttpError.
        const size_t n = static_cast<size_t>(f->numBytes);
        // Checked again on the complete body, so the limit does not depend on a progress event
        // having come first. An oversized answer carries neither body nor headers.
        if (n > state->asked.maxBodyBytes) {
            response.failure = WebFailure::TooLarge;
            response.error = "the answer is over the limit of " + std::to_string(state->asked.maxBodyBytes) + " bytes";
        } else {
            response.body.assign(f->data ? f->data : "", f->data ? n : 0);
            response.headers = HeadersOf(f);
            if (f->status >= 400) {
                response.failure = WebFailure::HttpError;
                response.error = "HTTP " + std::to_string(f->status);
            }
        }
    } else if (seconds + 0.05 >= state->asked.timeoutSeconds) {
        // Told from other failures by elapsed time, with 0.05 s of slack: for a limit of 10 s, a
        // failure after 9.96 s counts as a timeout, one after 9 s as a network failure.
        response.failure = WebFailure::Timeout;
        response.error = "no answer within " + Seconds(state->asked.timeoutSeconds);
    } else {
        response.failure = WebFailure::Network;
        response.error = std::string("the browser's request failed: ") + f->statusText;
    }
    // From here on a Cancel finds no fetch to close, which matters because this one is freed below
    // while the answer still waits.
    state->fetch = nullptr;
    std::shared_ptr<const RuntimeTexture> texture;
    // Decoded on arrival, before the answer is queued. A picture that fails to decode turns the
    // success into BadContent with a null texture, and the raw bytes are dropped either way.
    if (state->picture && response.ok()) {
        auto decoded = RuntimeTexture::Decode(response.body, state->limits, state->filter);
        if (!decoded) {
            response.failure = WebFailure::BadContent;
            response.error = decoded.error();
        }
        texture = std::move(decoded).value_or(nullptr);
        response.body.clear();
    }
    if (auto core = state->core.lock()) {
        core->running.erase(state);
        --core->active;
    }
    // A timed-out request is not marked done: its close must not report it again.
    f->__attributes.onerror = nullptr;
    mirello_fetch_abort(f->id);
    emscripten_fetch_close(f);
    // The lambda owns the state and the answer until delivery. A Cancel in between is still
    // honoured, as Deliver looks at the flag again.
    WorkerAnswers::Arrive(state->request, [state, response = std::move(response), texture = std::move(texture)] {
        Deliver(state, response, texture);
    });
}

void OnSuccess(emscripten_fetch_t* f) { Finished(f, true); }
void OnError(emscripten_fetch_t* f) { Finished(f, false); }

// Stops a body past its limit as it comes, announced or not.
void OnProgress(emscripten_fetch_t* f) {
    std::shared_ptr<WebHandle::State> state = StateOf(f);
    if (!state || state->fetch != f) return;
    // Takes the larger of the announced size and the bytes received so far. With a limit of 1000,
    // an announced 5000 stops at the first event; unannounced, 800 + 300 = 1100 stops as well.
    const uint64_t seen = std::max<uint64_t>(f->totalBytes, f->dataOffset + f->numBytes);
    if (seen <= state->asked.maxBodyBytes) return;
    // Set before Finished, which tests it ahead of the status. The abort drops the browser's
    // handlers, so Finished has to be called by hand to report the failure.
    state->tooLarge = true;
    mirello_fetch_abort(f->id);
    Finished(f, false);
}

}  // namespace

// Ends a transfer without an answer; does nothing when none is running. The caller must hold its
// own shared pointer, because erasing from running may release the set's last reference.
void WebClient::Core::Close(const std::shared_ptr<WebHandle::State>& state) {
    if (!state->fetch) return;
    // Cleared first, so a handler that still runs for this fetch fails the comparison in Finished
    // or OnProgress and returns.
    emscripten_fetch_t* f = std::exchange(state->fetch, nullptr);
    mirello_fetch_abort(f->id);
    // emscripten_fetch_close calls onerror for an unfinished transfer; a cancelled request must
    // not report that as a failure.
    f->__attributes.onerror = nullptr;
    running.erase(state);
    --active;
    emscripten_fetch_close(f);
}

// --- WebHandle ---------------------------------------------------------------------------------

void WebHandle::Cancel() {
    if (!state_) return;
    // Leaves the handle empty, so a second Cancel does nothing, while the local keeps the state
    // alive to the end.
    auto state = std::move(state_);
    if (state->finished || state->cancelled) return;
    state->cancelled = true;
    // Releases what the callbacks captured right away, even if a queued message still holds the
    // state.
    state->callback = nullptr;
    state->textureCallback = nullptr;
    if (state->request) WorkerAnswers::Withdraw(state->request);
    if (auto core = state->core.lock()) core->Close(state);
}

// Stays true while an answer has arrived but is not yet delivered.
bool WebHandle::pending() const { return state_ && !state_->finished && !state_->cancelled; }

// --- WebClient ---------------------------------------------------------------------------------

WebClient::WebClient() : core_(std::make_shared<Core>()) {}

// Transfers still in flight end without their callbacks. Close removes the state from the set, so
// begin() is read anew each round and the shared pointer is copied rather than referenced.
WebClient::~WebClient() {
    while (!core_->running.empty()) {
        auto state = *core_->running.begin();
        WorkerAnswers::Withdraw(state->request);
        core_->Close(state);
    }
}

WebHandle WebClient::Start(WebRequest request, Callback done, TextureCallback textureDone, const PictureWork& picture) {
    auto state = std::make_shared<WebHandle::State>();
    state->core = core_;
    state->callback = std::move(done);
    state->textureCallback = std::move(textureDone);
    if (!IsWebUrl(request.url)) {
        WebResponse response;
        response.failure = WebFailure::BadUrl;
        response.error = "not an http or https address";
        // Posted rather than delivered here, so the caller has its handle before the callback
        // reports the bad address.
        MainThreadQueue::Post([state, response = std::move(response)] { Deliver(state, response); });
        return WebHandle(state);
    }
    state->request = WorkerAnswers::NewRequest();
    state->asked = std::move(request);
    state->picture = picture.wanted;
    state->limits = picture.limits;
    state->filter = picture.filter;
    // Refers to the stored request, since the parameter has been moved from.
    const WebRequest& r = state->asked;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    // A plain pointer is enough: the running set owns the state while the transfer lasts, and
    // StateOf finds the owner again.
    attr.userData = state.get();
    const double seconds =
        std::isfinite(r.timeoutSeconds) ? std::clamp(r.timeoutSeconds, 0.001, kLongestTimeout) : kLongestTimeout;
    // In whole milliseconds: 2.5 s becomes 2500. The lower bound turns 0 into 1 ms, because the
    // browser takes a timeout of 0 as no timeout.
    attr.timeoutMSecs = static_cast<unsigned long>(std::lround(seconds * 1000));
    static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (r.method == WebRequest::Method::PostForm) {
        std::strcpy(attr.requestMethod, "POST");
        // Fields a = "x y" and b = "1" become "a=x%20y&b=1".
        for (auto& [name, value] : r.form) {
            if (!state->postFields.empty()) state->postFields += '&';
            state->postFields += UrlEncode(name) + '=' + UrlEncode(value);
        }
        attr.requestData = state->postFields.data();
        attr.requestDataSize = state->postFields.size();
        attr.requestHeaders = kFormHeaders;
    } else {
        std::strcpy(attr.requestMethod, "GET");
    }
    state->startedMs = emscripten_get_now();
    // Registered before the fetch starts, because the handlers find their state through this set.
    core_->running.insert(state);
    ++core_->active;
    // The browser answers from its own event loop, never inside this call.
    state->fetch = emscripten_fetch(&attr, r.url.c_str());
    return WebHandle(state);
}

size_t WebClient::active() const { return core_->active; }

// --- URLs --------------------------------------------------------------------------------------

std::string UrlEncode(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned, so that the upper half of a byte above 127 is an index from 8 to 15 and
    // not negative. The two bytes of "é" in UTF-8 become "%C3%A9".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool IsWebUrl(std::string_view url) {
    // A zero character would cut the address short once it is passed on as a C string, so the text
    // checked would not be the text fetched.
    if (url.empty() || url.find('\0') != std::string_view::npos) return false;
    const size_t sep = url.find("://");
    if (sep == std::string_view::npos || sep + 3 >= url.size()) return false;
    const std::string_view scheme = url.substr(0, sep);
    if (!SameName(scheme, "http") && !SameName(scheme, "https")) return false;
    std::string_view rest = url.substr(sep + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    std::string_view host =
        authority.substr(authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
    // An IPv6 host has colons of its own, so it is handled before the port is cut off. "[::1]:80"
    // passes, "[]" does not.
    if (!host.empty() && host.front() == '[') return host.find(']') != std::string_view::npos && host.size() > 2;
    // Drops the port; ":80" alone leaves an empty host and is refused.
    host = host.substr(0, host.find(':'));
    if (host.empty()) return false;
    // Stricter than the test of the whole address below: a space is refused in the host, and so is
    // a backslash, which browsers read as a slash and would end the host there.
    for (unsigned char c : host)
        if (c <= ' ' || c == 0x7f || c == '\\') return false;
    for (unsigned char c : url)
        if (c < ' ' || c == 0x7f) return false;
    return true;
}

}  // namespace mirello
