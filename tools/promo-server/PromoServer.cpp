/*
 * Answers the game's promotion requests over HTTP from files in one folder, and keeps the reports
 * the game sends in a rotating text log. The constructor registers the routes, Start binds the
 * port and listens on its own thread, and Stop ends and joins that thread. Handlers run on pool
 * threads, so one mutex guards the feed counters, the report sink and the open log file. A report
 * is encoded into one log line by Keep, and reports() reads those lines back from disk through the
 * matching decoder.
 */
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
    // A missing file or a failed check ends here as none; the error code overloads keep file
    // system errors from throwing inside a handler.
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const auto size = fs::file_size(file, ec);
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    // Asks for exactly the measured size, so a file that cannot be opened or has shrunk since
    // gives none instead of a partly filled string. An empty file gives an empty string, not none.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. An empty search text would match forever and must not be passed.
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
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would turn into question marks.
        for (char c : value) line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    }
    return line;
}

// Shared by the writer and the parser of log lines; changing it makes reports() skip the lines
// already on disk.
constexpr char kReportPrefix[] = "report";

// Only unreserved bytes stay as they are, so a line of the report log never splits or changes
// the terminal, and reads back exactly.
std::string Encode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: a space, 0x20, becomes %20 and an equals sign becomes %3D, so
            // neither can be mistaken for the separators of a log line.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> Decode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        // Upper case digits suffice because Encode writes no others; a lower case escape makes the
        // whole text invalid.
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: in "%4" index 2 is past the end, while "%41" just fits.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// The number goes behind the full file name, so reports.log becomes reports.log.1.
fs::path Rotated(const fs::path& log, int n) { return fs::path(log.string() + "." + std::to_string(n)); }
}  // namespace

std::string ReportLogLine(const Report& report) {
    std::string line = kReportPrefix;
    // Spaces part the fields and the first '=' parts name from value; both are unambiguous because
    // Encode escapes them inside names and values.
    for (const auto& [name, value] : report.values) line += ' ' + Encode(name) + '=' + Encode(value);
    return line;
}

std::optional<Report> ReportFromLogLine(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word != kReportPrefix) return std::nullopt;
    Report report;
    while (words >> word) {
        const size_t equals = word.find('=');
        // One malformed field rejects the entire line, so no half-read report is returned. The
        // prefix alone is valid and gives a report without values.
        if (equals == std::string::npos) return std::nullopt;
        auto name = Decode(std::string_view(word).substr(0, equals));
        auto value = Decode(std::string_view(word).substr(equals + 1));
        if (!name || !value) return std::nullopt;
        report.values[*name] = *value;
    }
    return report;
}

bool IsPictureName(const std::string& name) {
    constexpr std::string_view kExt = ".png";
    // The first test refuses a bare ".png"; the limit of 64 includes the extension, which leaves
    // 60 characters for the stem.
    if (name.size() <= kExt.size() || name.size() > 64 || !name.ends_with(kExt)) return false;
    // No dot or slash passes before the extension, so the name stays a single path component.
    return std::all_of(name.begin(), name.end() - kExt.size(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

bool IsLanguageName(const std::string& name) {
    // Empty text fails, which is what a request without a language parameter yields; the feed
    // route then uses the folder's own file.
    return !name.empty() && name.size() <= 32 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalpha(c); });
}

PromoServer::PromoServer(fs::path folder, ServerOptions options)
    : folder_(std::move(folder)), options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {
    // A client that hangs up early must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Enough threads that clients holding their connection without a word leave others served.
    const size_t threads = std::max<size_t>(options_.maxClients, 1);
    // The server calls this when it starts listening and takes ownership of the pool.
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // The wait for a request's first byte is the keep-alive wait, every later one the read timeout.
    const time_t idle = std::max<time_t>(1, options_.idleTimeout.count());
    // One request per connection, so a thread returns to the pool after its answer instead of
    // waiting for the same client again.
    server_->set_keep_alive_max_count(1);
    server_->set_keep_alive_timeout(idle);
    server_->set_read_timeout(idle, 0);
    server_->set_write_timeout(idle, 0);
    server_->set_payload_max_length(64 * 1024);

    const std::pair<const char*, const char*> feeds[] = {
        {"/BannerXMLOut.php", "banner.xml"},
        {"/CrossPromotionXMLOut.php", "crosslinks.xml"},
        {"/PushCampaignXMLOut.php", "push.xml"},
    };
    for (auto [route, file] : feeds) {
        // Without its leading slash the route is the key feedRequests() expects, such as
        // "BannerXMLOut.php". The handler copies both strings because they end with this loop
        // pass.
        const std::string script = std::string(route).substr(1), name = file;
        server_->Get(route, [this, script, name](const httplib::Request& req, httplib::Response& res) {
            {
                // Held just for the count, so reading files does not block other requests.
                // Counting comes before the lookup, so a 404 counts too.
                std::lock_guard lock(mutex_);
                ++feedRequests_[script];
            }
            std::optional<std::string> text;
            const std::string language = req.get_param_value("language");
            if (IsLanguageName(language)) text = ReadLimited(folder_ / language / name, kMaxFeedBytes);
            // Also reached when the language's own file exists but is unreadable or over the
            // limit.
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
        // The route pattern would still accept a name like "..", so the name check decides before
        // a path is built.
        if (IsPictureName(name)) bytes = ReadLimited(folder_ / "images" / name, kMaxPictureBytes);
        if (!bytes) {
            res.status = 404;
            return;
        }
        res.set_content(*bytes, "image/png");
    });
    server_->Get("/ReportReceiver.php", [this](const httplib::Request& req, httplib::Response& res) {
        Report report;
        // A parameter given twice keeps its last value.
        for (const auto& [name, value] : req.params) report.values[name] = value;
        const std::string line = LogLine(report);
        // Keep locks the mutex itself, so it must be called without holding it.
        Keep(report);
        std::function<void(const std::string&)> log;
        {
            std::lock_guard lock(mutex_);
            // The sink is copied and then called outside the lock, so it may itself call reports()
            // or SetReportLog() without a deadlock.
            log = log_;
        }
        if (log) log(line);
        res.set_content("OK", "text/plain");
    });
}

// Handlers use this object, and destroying a thread that is still joinable ends the process, so it
// is joined before the members go.
PromoServer::~PromoServer() { Stop(); }

// Binding happens on the caller's thread, so a taken port is reported at once and port_ is set
// before any handler can read it. Call Stop before starting again: assigning to a joinable thread
// ends the process.
bool PromoServer::Start(const std::string& host, int port) {
    host_ = host;
    if (port == 0)
        port_ = server_->bind_to_any_port(host);
    else
        port_ = server_->bind_to_port(host, port) ? port : -1;
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits up to about two seconds for the listener to come up, so a true result means it is
    // running.
    for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_->is_running();
}

void PromoServer::Stop() {
    if (thread_.joinable()) {
        // Makes listen_after_bind return, which lets the join finish. A second Stop finds nothing
        // joinable and does nothing.
        server_->stop();
        thread_.join();
    }
}

// Ends in a slash, so a feed writes "{base}images/a.png". With port 0 the real port is known after
// Start.
std::string PromoServer::BaseUrl() const { return "http://" + host_ + ":" + std::to_string(port_) + "/"; }

void PromoServer::Keep(const Report& report) {
    if (options_.reportLog.empty()) return;
    const std::string line = ReportLogLine(report) + '\n';
    std::lock_guard lock(mutex_);
    std::error_code ec;
    if (!reportFile_.is_open()) {
        // The size is measured when the file is about to be opened and counted in memory
        // afterwards.
        reportFileBytes_ = fs::exists(options_.reportLog, ec) ? fs::file_size(options_.reportLog, ec) : 0;
        if (ec) reportFileBytes_ = 0;
    }
    // An empty log is not rotated, so a single line above the limit still gets written.
    if (reportFileBytes_ > 0 && reportFileBytes_ + line.size() > options_.reportLogBytes) {
        reportFile_.close();
        fs::remove(Rotated(options_.reportLog, std::max(options_.keptLogs, 0)), ec);
        // Runs from the oldest down so that no rename hits a file still needed: with three kept,
        // .3 is removed, .2 becomes .3, .1 becomes .2, and then the log becomes .1.
        for (int n = options_.keptLogs - 1; n >= 1; --n)
            if (fs::exists(Rotated(options_.reportLog, n), ec))
                fs::rename(Rotated(options_.reportLog, n), Rotated(options_.reportLog, n + 1), ec);
        if (options_.keptLogs > 0)
            fs::rename(options_.reportLog, Rotated(options_.reportLog, 1), ec);
        else
            fs::remove(options_.reportLog, ec);
        reportFileBytes_ = 0;
    }
    if (!reportFile_.is_open()) reportFile_.open(options_.reportLog, std::ios::binary | std::ios::app);
    // Flushing lets reports(), which opens the file separately, see the line, and brings a write
    // error to light for the test below.
    reportFile_ << line << std::flush;
    if (reportFile_) {
        reportFileBytes_ += line.size();
    } else {
        reportFile_.close();  // opened afresh for the next report (a full disk may have room again)
        // Comes after close, which can set the fail bit again.
        reportFile_.clear();
    }
}

std::vector<Report> PromoServer::reports() const {
    std::vector<Report> out;
    if (options_.reportLog.empty()) return out;
    std::lock_guard lock(mutex_);
    // The highest number is the oldest file and 0 stands for the current log. Absent files yield
    // no lines, and the lock keeps a rotation from moving files midway.
    for (int n = options_.keptLogs; n >= 0; --n) {
        std::ifstream in(n == 0 ? options_.reportLog : Rotated(options_.reportLog, n), std::ios::binary);
        for (std::string line; std::getline(in, line);)
            if (auto report = ReportFromLogLine(line)) out.push_back(std::move(*report));
    }
    return out;
}

int PromoServer::feedRequests(const std::string& script) const {
    std::lock_guard lock(mutex_);
    auto it = feedRequests_.find(script);
    // A script not asked for yet counts as 0.
    return it == feedRequests_.end() ? 0 : it->second;
}

// Sinks run on the server's threads, possibly several at once, and a call already under way may
// still use the previous one after this returns. An empty function turns the output off.
void PromoServer::SetReportLog(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(mutex_);
    log_ = std::move(sink);
}

}  // namespace promo
