#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace promo {

// One report the game sent: its query values, decoded, and the time it came.
struct Report {
    std::map<std::string, std::string> values;
    std::string Get(const std::string& name) const {
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    }
};

// Serves a folder as the cross-promotion server:
//   BannerXMLOut.php, CrossPromotionXMLOut.php, PushCampaignXMLOut.php
//       banner.xml, crosslinks.xml, push.xml of the folder, or of its sub-folder named after the
//       asking device's language when that has its own; "{base}" in a feed becomes the server's
//       own address, so the feeds can point at its pictures
//   images/<name>.png   the folder's pictures
//   ReportReceiver.php  every report, logged as one line and kept for report()
// Files are read at every request, so a publisher sees an edit at once. Names from a request
// never make a path: only fixed file names and checked picture names are opened.
class PromoServer {
public:
    explicit PromoServer(std::filesystem::path folder);
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // Listens on a thread of its own; port 0 takes a free one. False when it cannot.
    bool Start(const std::string& host = "127.0.0.1", int port = 0);
    void Stop();
    int port() const { return port_; }
    // "http://host:port/", the game's server address.
    std::string BaseUrl() const;

    // Every report so far, in arrival order.
    std::vector<Report> reports() const;
    // How many feed requests each script has answered.
    int feedRequests(const std::string& script) const;

    // Where report lines go besides the kept list (stdout for the program).
    void SetReportLog(std::function<void(const std::string&)> sink);

    static constexpr size_t kMaxFeedBytes = 1u << 20;
    static constexpr size_t kMaxPictureBytes = 4u << 20;

private:
    std::filesystem::path folder_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::string host_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
    std::map<std::string, int> feedRequests_;
    std::function<void(const std::string&)> log_;
};

// A picture name the server will open: letters, digits, '-', '_' and one ".png" at the end.
bool IsPictureName(const std::string& name);
// A language folder name: 1 to 32 ASCII letters.
bool IsLanguageName(const std::string& name);

}  // namespace promo
