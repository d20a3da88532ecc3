#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>

namespace mirello::testing {

// An HTTP server on 127.0.0.1 at a port the system picks, run on a thread of its own. Routes are
// set on `server` before Start(), never after. Handlers that call Hold() wait until Release() (or
// the test ends), which makes a server that never answers. What handlers read must outlive the
// server; what they tell the test goes back in their answers (a race checker sees no order through
// a socket).
class LocalHttpServer {
public:
    httplib::Server server;

    LocalHttpServer() {
        // A held answer may be written to a client that already gave up.
        std::signal(SIGPIPE, SIG_IGN);
        // One request per connection, so no idle connection keeps a server thread at the end.
        server.set_keep_alive_max_count(1);
    }
    ~LocalHttpServer() {
        Release();
        if (thread_.joinable()) {
            server.stop();
            thread_.join();
        }
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // stop() only takes effect once the loop runs.
        for (int i = 0; i < 2000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(server.is_running());
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }

    // Called from a handler: counts the arrival, then waits for Release() (at most 20 s).
    void Hold() {
        std::unique_lock lock(mutex_);
        ++held_;
        arrived_.notify_all();
        released_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        released_.notify_all();
    }
    // Waits (at most 5 s) until `count` requests have reached Hold().
    bool WaitHeld(int count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return held_ >= count; });
    }

private:
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable arrived_, released_;
    int held_ = 0;
    bool open_ = false;
};

}  // namespace mirello::testing
