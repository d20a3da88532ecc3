// The page's WebClient in the browser, against the test's local server (tests/web/webclient-test.py):
// each case's answer as the game would take it, at a frame's start. The results go to the page
// as window.webclientResults, for the Python side to check.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Json.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/WorkerAnswers.hpp"
#include "platform/net/WebClient.hpp"

using namespace mirello;

namespace {

const char* FailureName(WebFailure f) {
    switch (f) {
        case WebFailure::None: return "None";
        case WebFailure::BadUrl: return "BadUrl";
        case WebFailure::Timeout: return "Timeout";
        case WebFailure::TooLarge: return "TooLarge";
        case WebFailure::HttpError: return "HttpError";
        case WebFailure::Network: return "Network";
        case WebFailure::BadContent: return "BadContent";
    }
    return "?";
}

struct Run {
    std::string base;
    uint64_t frame = 0;
    Json results = Json::object();
    std::vector<WebHandle> handles;
    WebHandle cancelled;
    uint64_t cancelledAt = 0;
    int answered = 0;
    int expected = 0;
    bool done = false;
};

Run& R() {
    static Run run;
    return run;
}

WebClient::Callback Record(const std::string& name) {
    ++R().expected;
    const uint64_t asked = R().frame;
    return [name, asked](const WebResponse& r) {
        Json j{{"failure", FailureName(r.failure)},
               {"status", r.status},
               {"body", r.body},
               {"header", r.Header("X-Mirello")},
               {"sameFrame", R().frame == asked}};
        R().results[name] = j;
        ++R().answered;
    };
}

void Start() {
    WebClient& web = WebClient::Shared();
    const std::string& b = R().base;
    R().handles.push_back(web.Get(b + "/ok", Record("ok")));
    R().handles.push_back(web.Get(b + "/missing", Record("missing")));
    WebRequest big = WebRequest::Get(b + "/big?bytes=50000");
    big.maxBodyBytes = 1000;
    R().handles.push_back(web.Send(big, Record("tooLarge")));
    WebRequest unannounced = WebRequest::Get(b + "/big?bytes=50000&chunked=1");
    unannounced.maxBodyBytes = 1000;
    R().handles.push_back(web.Send(unannounced, Record("tooLargeUnannounced")));
    WebRequest slow = WebRequest::Get(b + "/slow?ms=3000");
    slow.timeoutSeconds = 0.5;
    R().handles.push_back(web.Send(slow, Record("timeout")));
    R().handles.push_back(web.Get("ftp://127.0.0.1/file", Record("badUrl")));
    R().handles.push_back(web.PostForm(b + "/echo", {{"a", "1"}, {"b", "x y&z"}}, Record("form")));
    // Cancelled while the browser still waits for the server: its callback never runs.
    R().cancelled = web.Get(b + "/slow?ms=400", [](const WebResponse&) { R().results["cancelledRan"] = true; });
    R().cancelledAt = R().frame;
}

void Frame() {
    Run& r = R();
    ++r.frame;
    WorkerAnswers::TakeDue(r.frame);
    MainThreadQueue::RunPending();
    if (r.frame == 2) Start();
    if (r.frame == 4) {
        r.results["cancelledPendingBefore"] = r.cancelled.pending();
        r.cancelled.Cancel();
        r.results["cancelledPendingAfter"] = r.cancelled.pending();
    }
    if (!r.done && r.frame > 4 && r.answered == r.expected) {
        r.done = true;
        // Long enough for the cancelled request's server to have answered, had it not been cancelled.
        r.results["activeAtEnd"] = WebClient::Shared().active();
        const std::string text = r.results.dump();
        // clang-format off
        EM_ASM({ setTimeout(function() { window.webclientResults = JSON.parse(UTF8ToString($0)); }, 800); },
               text.c_str());
        // clang-format on
    }
    if (r.done) {
        // After the wait above, one more look at whether the cancelled callback ran.
        static int after = 0;
        if (++after == 90) {
            const std::string text = Json{{"cancelledRan", r.results.contains("cancelledRan")},
                                          {"activeLater", WebClient::Shared().active()}}
                                         .dump();
            EM_ASM({ window.webclientLater = JSON.parse(UTF8ToString($0)); }, text.c_str());
        }
    }
}

}  // namespace

int main() {
    char* origin = reinterpret_cast<char*>(EM_ASM_INT({
        var s = location.origin;
        var n = lengthBytesUTF8(s) + 1;
        var p = _malloc(n);
        stringToUTF8(s, p, n);
        return p;
    }));
    R().base = origin;
    std::free(origin);
    emscripten_set_main_loop(Frame, 0, 1);
}
