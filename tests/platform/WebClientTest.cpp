/*
 * Runs a real WebClient against an HTTP server inside the test process and checks what each
 * request's callback hears. The client's worker carries out the transfers, but an answer only
 * waits in a queue until a frame is stepped, so a test calls Frames or FramesUntil before it looks
 * at what a callback recorded. Requests to /held stay open until Release, which lets a test
 * cancel, replace or destroy something while a transfer is certainly in flight. A WebHandle stands
 * for its request: dropping, reassigning or cancelling it silences the callback. The address
 * helpers are checked without the server.
 */
#include "platform/net/WebClient.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "EngineHarness.hpp"
#include "LocalHttpServer.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/WorkerAnswers.hpp"

namespace mirello {
namespace {

using namespace std::chrono_literals;

// A real client against a local server; answers arrive as the engine steps its frames.
class Web : public testing::EngineTest {
protected:
    testing::LocalHttpServer local;
    // Declared after `local`, so it is destroyed first and no transfer outlives the server it
    // talks to.
    WebClient client;

    Web() {
        auto& s = local.server;
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Retry-After", "120");
            res.set_header("X-Feed-Version", "7");
            res.set_content("hello there", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        // The handler stays inside Hold until the test calls Release; WaitHeld(1) tells the test
        // that a request has got this far.
        s.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            local.Hold();
            res.set_content("late", "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2048, 'x'), "text/plain");
        });
        // No length announced: the limit has to be counted as the body comes.
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // The provider is called again and again with the number of bytes sent so far. Offsets
            // 0, 512, 1024 and 1536 each add a piece, and the call at 2048 ends the body. With a
            // limit of 1000 the second piece already goes over, at 1024 bytes.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset < 2048) {
                    std::string piece(512, 'y');
                    sink.write(piece.data(), piece.size());
                } else {
                    sink.done();
                }
                // Returning false would abort the transfer instead of asking for the next piece.
                return true;
            });
        });
        // The target is a function, run when a request comes in, so that a route can use the
        // server's port although it is registered before Start. The handler keeps its own copy of
        // `to`, because the parameter is gone once the route is registered.
        auto redirect = [&s](const char* from, std::function<std::string()> to) {
            s.Get(from, [to](const httplib::Request&, httplib::Response& res) {
                res.status = 302;
                res.set_header("Location", to());
            });
        };
        redirect("/to-hello", [] { return "/hello"; });
        // Same host, port and path as an address that works, so the scheme alone is what the
        // client can object to.
        redirect("/to-ftp", [this] { return "ftp://127.0.0.1:" + std::to_string(local.port()) + "/hello"; });
        redirect("/to-file", [] { return "file:///etc/passwd"; });
        redirect("/loop", [] { return "/loop"; });
        // Tells what it read, so the test sees the server's side through the answer alone.
        s.Post("/report", [](const httplib::Request& req, httplib::Response& res) {
            // Gives back the raw body as well as the decoded field, so both the encoding on the
            // wire and its meaning can be compared. has_param tells an empty field from one that
            // was not sent.
            res.set_content(req.get_header_value("Content-Type") + "\n" + req.body +
                                "\ndevice=" + req.get_param_value("device") + "\nempty " +
                                (req.has_param("empty") ? "present" : "absent"),
                            "text/plain");
        });
        // Comes last, so every route is in place before the first request can arrive.
        local.Start();
    }

    std::string Url(const std::string& path) const { return local.Url(path); }

    // Waits without stepping a frame until the worker has handed every answer over.
    bool AllAnswersQueued() {
        // A worker that hangs makes the test fail after ten seconds rather than block the run.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (client.active() > 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
};

// Remembers the last frame in which its Update ran.
class FrameWatcher : public Component {
public:
    // Compared with the engine's frame number inside a callback, this tells whether the callback
    // ran before or after the updates of that frame.
    uint64_t lastUpdate = 0;
    void Update() override { lastUpdate = Engine::Current().clock().frame; }
};

TEST_F(Web, GetAnswersOnTheMainThreadAtTheStartOfAFrame) {
    auto* watcher = GameObject::Create("Watcher")->AddComponent<FrameWatcher>();
    Frames(1);
    // Empty until the callback runs, so no answer yet can be told from an answer with an empty
    // body.
    std::optional<WebResponse> got;
    std::thread::id ranOn;
    bool beforeUpdate = false;
    int calls = 0;
    WebHandle request = client.Get(Url("/hello"), [&](const WebResponse& r) {
        ++calls;
        got = r;
        ranOn = std::this_thread::get_id();
        // If Update last ran in frame 7 and the answer is delivered in frame 8 ahead of the
        // updates, 7 < 8 holds; delivered after them it would be 8 < 8.
        beforeUpdate = watcher->lastUpdate < engine.clock().frame;
    });
    EXPECT_TRUE(request.pending());

    // Done on the worker, but nothing runs until a frame starts.
    ASSERT_TRUE(AllAnswersQueued());
    EXPECT_FALSE(got);
    Frames(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(beforeUpdate);
    EXPECT_FALSE(request.pending());

    EXPECT_TRUE(got->ok()) << got->error;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hello there");
    EXPECT_EQ(got->error, "");
    EXPECT_EQ(got->Header("Retry-After"), "120");
    // Header names are matched without regard to case, and a header that was not sent reads as an
    // empty string.
    EXPECT_EQ(got->Header("x-feed-version"), "7");
    EXPECT_EQ(got->Header("content-type"), "text/plain");
    EXPECT_EQ(got->Header("X-Not-Sent"), "");
    EXPECT_EQ(got->finalUrl, Url("/hello"));

    // Further frames would show a callback that is delivered more than once.
    Frames(3);
    EXPECT_EQ(calls, 1);
}

// One row per way a GET can end. Status is 0 when no answer was received, yet stays 302 when a
// redirect is refused and 200 when the body is too large. Only the HTTP error keeps its body; the
// other failures leave it empty. The size limit is inclusive: 2048 bytes pass a limit of 2048 and
// fail one of 2047. Endless redirects count as Network, not BadUrl, since each target is a proper
// http address.
TEST_F(Web, EveryOutcomeOfAGet) {
    struct Case {
        const char* what;
        std::string url;
        WebFailure failure;
        long status;
        // Null means the 2048 x's of /big, which the checking loop builds itself.
        const char* body;
        double timeout = 5;
        size_t maxBody = 1024;
        // Left empty, the final address is not checked for that row.
        std::string finalUrl = {};
    } cases[] = {
        {"plain success", Url("/hello"), WebFailure::None, 200, "hello there"},
        {"scheme in capitals", "HTTP://127.0.0.1:" + std::to_string(local.port()) + "/hello", WebFailure::None, 200,
         "hello there"},
        {"redirect within http", Url("/to-hello"), WebFailure::None, 200, "hello there", 5, 1024, Url("/hello")},
        {"not found keeps the server's body", Url("/missing"), WebFailure::HttpError, 404, "no such page"},
        {"server that never answers", Url("/held"), WebFailure::Timeout, 0, "", 0.2},
        {"announced body over the limit", Url("/big"), WebFailure::TooLarge, 200, "", 5, 2047},
        {"body exactly at the limit", Url("/big"), WebFailure::None, 200, nullptr, 5, 2048},
        {"chunked body over the limit", Url("/big-chunked"), WebFailure::TooLarge, 200, "", 5, 1000},
        {"redirect to ftp", Url("/to-ftp"), WebFailure::BadUrl, 302, ""},
        {"redirect to a file", Url("/to-file"), WebFailure::BadUrl, 302, ""},
        {"endless redirects", Url("/loop"), WebFailure::Network, 302, ""},
        {"ftp address", "ftp://127.0.0.1:" + std::to_string(local.port()) + "/hello", WebFailure::BadUrl, 0, ""},
        {"file address", "file:///etc/passwd", WebFailure::BadUrl, 0, ""},
        {"no scheme", "127.0.0.1:" + std::to_string(local.port()) + "/hello", WebFailure::BadUrl, 0, ""},
        {"no host", "http:///hello", WebFailure::BadUrl, 0, ""},
        {"empty", "", WebFailure::BadUrl, 0, ""},
    };
    // All at once: the worker runs them side by side.
    std::vector<std::optional<WebResponse>> got(std::size(cases));
    // The handles must live until the answers are in, since dropping one gives up its request.
    // Declared after `got`, they also go first, before the slots their callbacks write to.
    std::vector<WebHandle> requests;
    for (size_t i = 0; i < std::size(cases); ++i) {
        WebRequest r = WebRequest::Get(cases[i].url);
        r.timeoutSeconds = cases[i].timeout;
        r.maxBodyBytes = cases[i].maxBody;
        // `i` is captured by value because the loop moves on before any answer arrives; `got` has
        // its full size already, so its slots never move.
        requests.push_back(client.Send(r, [&got, i](const WebResponse& response) { got[i] = response; }));
    }
    // Has to be an ASSERT: the loop below dereferences every slot.
    ASSERT_TRUE(FramesUntil([&] {
        for (auto& g : got)
            if (!g) return false;
        return true;
    }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const WebResponse& r = *got[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.failure, c.failure) << r.error;
        EXPECT_EQ(r.ok(), c.failure == WebFailure::None);
        EXPECT_EQ(r.error.empty(), c.failure == WebFailure::None) << r.error;
        EXPECT_EQ(r.status, c.status);
        if (c.body) {
            EXPECT_EQ(r.body, c.body);
        } else {
            EXPECT_EQ(r.body, std::string(2048, 'x'));
        }
        if (!c.finalUrl.empty()) {
            EXPECT_EQ(r.finalUrl, c.finalUrl);
        }
    }
}

// A space travels as %20 and not as a plus sign, é as its two UTF-8 bytes C3 A9, and a field with
// no value still goes out as "empty=". The fields keep the order in which they were given.
TEST_F(Web, FormPostSendsItsFieldsUrlEncoded) {
    std::optional<WebResponse> got;
    WebHandle request =
        client.PostForm(Url("/report"), {{"package", "org.example.app"}, {"device", "a b&c=d/é?"}, {"empty", ""}},
                        [&](const WebResponse& r) { got = r; });
    ASSERT_TRUE(FramesUntil([&] { return got.has_value(); }));
    ASSERT_TRUE(got->ok()) << got->error;
    // The server's reading of the form, line by line.
    EXPECT_EQ(got->body,
              "application/x-www-form-urlencoded\n"
              "package=org.example.app&device=a%20b%26c%3Dd%2F%C3%A9%3F&empty=\n"
              "device=a b&c=d/é?\n"
              "empty present");
}

TEST(Url, EncodeAndCheck) {
    struct Encoded {
        // A std::string, so the text may contain a zero byte: the last row passes its length, 3 +
        // 1 + 4 = 8, because a plain literal would end at "nul".
        std::string text, want;
    } encoded[] = {
        {"", ""},
        {"plain-text_1.2~3", "plain-text_1.2~3"},
        {"a b", "a%20b"},
        {"&=?/#+%", "%26%3D%3F%2F%23%2B%25"},
        {"Привет", "%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82"},
        {std::string("nul\0byte", 8), "nul%00byte"},
    };
    // Letters, digits and - _ . ~ stay as they are; everything else becomes %XX byte by byte, so a
    // Cyrillic letter takes two groups.
    for (auto& e : encoded) EXPECT_EQ(UrlEncode(e.text), e.want) << e.text;

    // Accepted are http and https in either case, with a host and without a raw space.
    struct Checked {
        const char* url;
        bool web;
    } checked[] = {
        {"http://127.0.0.1/feed.xml", true},
        {"https://127.0.0.1:8443/a?b=c", true},
        {"HTTPS://127.0.0.1/", true},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"127.0.0.1/feed.xml", false},
        {"http://", false},
        {"http:///path", false},
        {"", false},
        {"http://127.0.0.1/a b", false},
    };
    for (auto& c : checked) EXPECT_EQ(IsWebUrl(c.url), c.web) << c.url;
}

// Keeps its request as a member, the way game code asks.
class Requester : public Component {
public:
    // Destroyed together with the component, which drops the request; that is why the callback may
    // capture a bare `this`.
    WebHandle request;
    // Points outside the component, so the count can still be read once the component is gone.
    int* calls = nullptr;
    void Ask(WebClient& client, const std::string& url) {
        request = client.Get(url, [this](const WebResponse&) { ++*calls; });
    }
};

TEST_F(Web, DestroyingTheRequesterStopsTheTransferAndItsCallback) {
    int calls = 0;
    auto* object = GameObject::Create("Banner");
    auto* requester = object->AddComponent<Requester>();
    requester->calls = &calls;
    requester->Ask(client, Url("/held"));
    // Without this wait the object might be destroyed before the request reaches the server, and
    // no running transfer would be tested.
    ASSERT_TRUE(local.WaitHeld(1));
    EXPECT_EQ(client.active(), 1u);

    Destroy(object);
    Frames(1);
    // The transfer is dropped at once, not left running until the server answers.
    ASSERT_TRUE(FramesUntil([&] { return client.active() == 0; }));
    // Released only after active() fell to 0, so the server's answer cannot be what ended the
    // transfer. The frames that follow give a stray callback time to show itself.
    local.Release();
    Frames(10);
    EXPECT_EQ(calls, 0);
}

TEST_F(Web, AnAnswerAlreadyQueuedIsDroppedWithItsRequester) {
    struct Panel {
        WebHandle request;
        int calls = 0;
    };
    auto panel = std::make_unique<Panel>();
    // Lives outside the panel, so a wrongly delivered answer is counted.
    int late = 0;
    panel->request = client.Get(Url("/hello"), [p = panel.get(), &late](const WebResponse&) {
        ++late;
        ++p->calls;  // would touch freed memory
    });
    ASSERT_TRUE(AllAnswersQueued());
    // Shows that the answer really sits in the queue when the panel goes, rather than still being
    // on its way.
    EXPECT_GT(WorkerAnswers::waiting(), 0u);
    panel.reset();
    Frames(2);
    EXPECT_EQ(late, 0);
}

TEST_F(Web, CancelOrReplaceDropsTheEarlierRequest) {
    std::vector<std::string> heard;
    WebHandle first = client.Get(Url("/held"), [&](const WebResponse&) { heard.push_back("first"); });
    // The server may have answered this one by the time it is replaced, but no frame has been
    // stepped, so its callback cannot have run.
    WebHandle second = client.Get(Url("/hello"), [&](const WebResponse&) { heard.push_back("second"); });
    ASSERT_TRUE(local.WaitHeld(1));
    // Asking again through the same handle gives up the request it held.
    second = client.Get(Url("/hello"), [&](const WebResponse& r) { heard.push_back("third " + r.body); });
    first.Cancel();
    EXPECT_FALSE(first.pending());
    // Both conditions are needed: the held transfer has to be dropped, and the third answer has to
    // be delivered, not just received.
    ASSERT_TRUE(FramesUntil([&] { return client.active() == 0 && !second.pending(); }));
    local.Release();
    Frames(5);
    EXPECT_EQ(heard, std::vector<std::string>{"third hello there"});
}

TEST_F(Web, ClientStoppedWithTransfersInFlight) {
    // A client of its own, because the fixture's client cannot be destroyed in the middle of a
    // test.
    auto own = std::make_unique<WebClient>();
    int calls = 0;
    WebHandle request = own->Get(Url("/held"), [&](const WebResponse&) { ++calls; });
    ASSERT_TRUE(local.WaitHeld(1));
    // The server is still holding the request here, so the destructor cannot count on an answer to
    // finish the transfer.
    own.reset();
    // The handle outlives its client: cancelling it is harmless.
    request.Cancel();
    local.Release();
    Frames(5);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace mirello
