#include "promo-server/PromoServer.hpp"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/Printable.hpp"

namespace promo {
namespace fs = std::filesystem;

namespace {
// The whole file when it is a regular file within the limit; none otherwise.
std::optional<std::string> ReadLimited(const fs::path& file, size_t limit) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const auto size = fs::file_size(file, ec);
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A report's values as one readable line; control bytes of the values are shown as '?', of the
// names as \xNN.
std::string LogLine(const Report& report) {
    std::string line = "report";
    for (const auto& [name, value] : report.values) {
        line += ' ';
        line += mirello::Printable(name, 200);
        line += '=';
        for (char c : value) line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    }
    return line;
}
}  // namespace

bool IsPictureName(const std::string& name) {
    constexpr std::string_view kExt = ".png";
    if (name.size() <= kExt.size() || name.size() > 64 || !name.ends_with(kExt)) return false;
    return std::all_of(name.begin(), name.end() - kExt.size(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

bool IsLanguageName(const std::string& name) {
    return !name.empty() && name.size() <= 32 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalpha(c); });
}

PromoServer::PromoServer(fs::path folder) : folder_(std::move(folder)), server_(std::make_unique<httplib::Server>()) {
    // A client that hangs up early must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    server_->set_keep_alive_max_count(1);
    server_->set_read_timeout(5, 0);
    server_->set_write_timeout(5, 0);
    server_->set_payload_max_length(64 * 1024);

    const std::pair<const char*, const char*> feeds[] = {
        {"/BannerXMLOut.php", "banner.xml"},
        {"/CrossPromotionXMLOut.php", "crosslinks.xml"},
        {"/PushCampaignXMLOut.php", "push.xml"},
    };
    for (auto [route, file] : feeds) {
        const std::string script = std::string(route).substr(1), name = file;
        server_->Get(route, [this, script, name](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                ++feedRequests_[script];
            }
            std::optional<std::string> text;
            const std::string language = req.get_param_value("language");
            if (IsLanguageName(language)) text = ReadLimited(folder_ / language / name, kMaxFeedBytes);
            if (!text) text = ReadLimited(folder_ / name, kMaxFeedBytes);
            if (!text) {
                res.status = 404;
                res.set_content("no " + name + "\n", "text/plain");
                return;
            }
            ReplaceAll(*text, "{base}", BaseUrl());
            res.set_content(*text, "application/xml; charset=utf-8");
        });
    }
    server_->Get(R"(/images/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        std::optional<std::string> bytes;
        if (IsPictureName(name)) bytes = ReadLimited(folder_ / "images" / name, kMaxPictureBytes);
        if (!bytes) {
            res.status = 404;
            return;
        }
        res.set_content(*bytes, "image/png");
    });
    server_->Get("/ReportReceiver.php", [this](const httplib::Request& req, httplib::Response& res) {
        Report report;
        for (const auto& [name, value] : req.params) report.values[name] = value;
        const std::string line = LogLine(report);
        std::function<void(const std::string&)> log;
        {
            std::lock_guard lock(mutex_);
            reports_.push_back(std::move(report));
            log = log_;
        }
        if (log) log(line);
        res.set_content("OK", "text/plain");
    });
}

PromoServer::~PromoServer() { Stop(); }

bool PromoServer::Start(const std::string& host, int port) {
    host_ = host;
    if (port == 0)
        port_ = server_->bind_to_any_port(host);
    else
        port_ = server_->bind_to_port(host, port) ? port : -1;
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_->is_running();
}

void PromoServer::Stop() {
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::string PromoServer::BaseUrl() const { return "http://" + host_ + ":" + std::to_string(port_) + "/"; }

std::vector<Report> PromoServer::reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

int PromoServer::feedRequests(const std::string& script) const {
    std::lock_guard lock(mutex_);
    auto it = feedRequests_.find(script);
    return it == feedRequests_.end() ? 0 : it->second;
}

void PromoServer::SetReportLog(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(mutex_);
    log_ = std::move(sink);
}

}  // namespace promo
