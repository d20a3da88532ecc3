#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace promo {

// One report the game sent: its query values, decoded.
struct Report {
    std::map<std::string, std::string> values;
    std::string Get(const std::string& name) const {
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    }
};

struct ServerOptions {
    // The file the reports are kept in, one line each; empty keeps none (they only reach the
    // report sink). Nothing of a report stays in memory, so a long run costs disk, not memory.
    std::filesystem::path reportLog;
    // A log that would grow past this is renamed to "<log>.1" (older ones to ".2"...) and a fresh
    // one started; at most `keptLogs` renamed ones stay.
    std::uintmax_t reportLogBytes = 10u << 20;
    int keptLogs = 3;
    // A client that sends nothing for this long is dropped.
    std::chrono::seconds idleTimeout{10};
    // Threads serving clients side by side; more clients wait for a free one.
    size_t maxClients = 128;
};

// Serves a folder as the cross-promotion server:
//   BannerXMLOut.php, CrossPromotionXMLOut.php, PushCampaignXMLOut.php
//       banner.xml, crosslinks.xml, push.xml of the folder, or of its sub-folder named after the
//       asking device's language when that has its own; "{base}" in a feed becomes the server's
//       own address, so the feeds can point at its pictures
//   images/<name>.png   the folder's pictures
//   ReportReceiver.php  every report, written to the report log and passed to the report sink
// Files are read at every request, so a publisher sees an edit at once. Names from a request
// never make a path: only fixed file names and checked picture names are opened.
class PromoServer {
public:
    explicit PromoServer(std::filesystem::path folder, ServerOptions options = {});
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // Listens on a thread of its own; port 0 takes a free one. False when it cannot.
    bool Start(const std::string& host = "127.0.0.1", int port = 0);
    void Stop();
    int port() const { return port_; }
    // "http://host:port/", the game's server address.
    std::string BaseUrl() const;

    // Every report the report log and its kept older files still hold, oldest first.
    std::vector<Report> reports() const;
    // How many feed requests each script has answered.
    int feedRequests(const std::string& script) const;

    // Where report lines go besides the report log (stdout for the program).
    void SetReportLog(std::function<void(const std::string&)> sink);

    static constexpr size_t kMaxFeedBytes = 1u << 20;
    static constexpr size_t kMaxPictureBytes = 4u << 20;

private:
    void Keep(const Report& report);

    std::filesystem::path folder_;
    ServerOptions options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::string host_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::ofstream reportFile_;
    std::uintmax_t reportFileBytes_ = 0;
    std::map<std::string, int> feedRequests_;
    std::function<void(const std::string&)> log_;
};

// A picture name the server will open: letters, digits, '-', '_' and one ".png" at the end.
bool IsPictureName(const std::string& name);
// A language folder name: 1 to 32 ASCII letters.
bool IsLanguageName(const std::string& name);
// A report as one line of the report log (every name and value percent-encoded) and back; none
// for a line that is not one.
std::string ReportLogLine(const Report& report);
std::optional<Report> ReportFromLogLine(const std::string& line);

}  // namespace promo
