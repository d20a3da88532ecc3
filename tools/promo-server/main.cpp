// promo-server [--host HOST] [--port PORT] [--log FILE] FOLDER
// Serves the cross-promotion feeds of FOLDER (see PromoServer.hpp) until interrupted, and writes
// one line per report to stdout and, with --log, keeps the reports in FILE (rotated at 10 MiB,
// three older files kept). The game finds it through MIRELLO_PROMO_SERVER (default
// http://127.0.0.1:8765/).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "promo-server/PromoServer.hpp"

namespace {
// The handler does nothing but set this flag, since little else is allowed inside a signal
// handler; main polls it and shuts down in normal context.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

int Usage() {
    std::fprintf(stderr, "usage: promo-server [--host HOST] [--port PORT] [--log FILE] FOLDER\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", logFile, folder;
    int port = 8765;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--host" && hasValue) {
            host = argv[++i];
        } else if (a == "--port" && hasValue) {
            char* end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            if (!end || *end || p < 0 || p > 65535) return Usage();
            port = static_cast<int>(p);
        } else if (a == "--log" && hasValue) {
            logFile = argv[++i];
        } else if (!a.empty() && a[0] != '-' && folder.empty()) {
            folder = a;
        } else {
            return Usage();
        }
    }
    if (folder.empty()) return Usage();
    // A mistyped folder would otherwise be served as 404s that look like a broken game.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "promo-server: %s is not a folder of feeds\n", folder.c_str());
        return 2;
    }

    promo::ServerOptions options;
    if (!logFile.empty()) {
        if (!std::ofstream(logFile, std::ios::app)) {
            std::fprintf(stderr, "promo-server: cannot write %s\n", logFile.c_str());
            return 1;
        }
        options.reportLog = logFile;
    }
    promo::PromoServer server(folder, options);
    std::mutex out;
    server.SetReportLog([&](const std::string& line) {
        std::lock_guard lock(out);
        std::cout << line << std::endl;
    });
    if (!server.Start(host, port)) {
        std::fprintf(stderr, "promo-server: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "promo-server: serving " << folder << " at " << server.BaseUrl() << std::endl;
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
