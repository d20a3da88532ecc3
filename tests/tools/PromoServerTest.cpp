#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestFiles.hpp"
#include "promo-server/PromoServer.hpp"

namespace mirello {
namespace {
namespace fs = std::filesystem;

// A loopback connection that sends nothing until it is told to.
class QuietClient {
public:
    explicit QuietClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~QuietClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    QuietClient(const QuietClient&) = delete;
    QuietClient& operator=(const QuietClient&) = delete;
    bool connected() const { return connected_; }
    // True when the server hangs up without a word within `bound` seconds.
    bool DroppedWithin(int bound) {
        timeval wait{bound, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char byte = 0;
        return ::recv(fd_, &byte, 1, 0) == 0;
    }

private:
    int fd_;
    bool connected_ = false;
};

class PromoServerTest : public ::testing::Test {
protected:
    testing::TempFolder folder{"promo"};
    testing::TempFolder logs{"promo-logs"};
    // Declared after folder, so it is destroyed first and the folder still exists while the server
    // shuts down.
    std::unique_ptr<promo::PromoServer> server;

    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories((folder.path() / file).parent_path());
        std::ofstream(folder.path() / file, std::ios::binary) << text;
    }
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        Write("crosslinks.xml", "<?xml version=\"1.0\"?><L><A><ImageURL>{base}images/a.png</ImageURL></A></L>");
        Write("Russian/crosslinks.xml", "<?xml version=\"1.0\"?><L>ru</L>");
        Write("images/a.png", "\x89PNG picture bytes");
        Write("secret.txt", "not for anyone");
        ASSERT_FALSE(logs.path().empty());
        StartServer({.reportLog = logs.path() / "reports.log"});
    }
    void StartServer(promo::ServerOptions options) {
        server.reset();
        server = std::make_unique<promo::PromoServer>(folder.path(), std::move(options));
        ASSERT_TRUE(server->Start());
    }
    httplib::Result Report(int id) {
        return Get("/ReportReceiver.php?ReportType=PushShow&PushCampaignId=" + std::to_string(id));
    }
    httplib::Result Get(const std::string& target) {
        httplib::Client client("127.0.0.1", server->port());
        return client.Get(target);
    }
};

TEST_F(PromoServerTest, ServesTheFolderFeedsWithItsOwnAddressFilledIn) {
    auto r = Get("/CrossPromotionXMLOut.php?language=English&platform=Android&bundlename=x");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body,
              "<?xml version=\"1.0\"?><L><A><ImageURL>" + server->BaseUrl() + "images/a.png</ImageURL></A></L>");
    EXPECT_EQ(Get("/CrossPromotionXMLOut.php?language=Russian")->body, "<?xml version=\"1.0\"?><L>ru</L>");
    EXPECT_EQ(Get("/images/a.png")->body, "\x89PNG picture bytes");
    EXPECT_EQ(Get("/BannerXMLOut.php")->status, 404) << "no banner.xml in the folder";
    // English and Russian requests share one counter. The banner request below counts too,
    // although it was answered with 404.
    EXPECT_EQ(server->feedRequests("CrossPromotionXMLOut.php"), 2);
    EXPECT_EQ(server->feedRequests("BannerXMLOut.php"), 1);
}

// Nothing from a request becomes a path beyond the fixed feed names and checked picture names.
TEST_F(PromoServerTest, RequestsNeverReachOtherFiles) {
    // The targets cover plain and percent-encoded parent steps, the wrong folder, a wrong or
    // doubled extension and a name with nothing before the extension.
    for (const char* target : {"/images/../secret.txt", "/images/..%2Fsecret.txt", "/images/%2e%2e%2fsecret.txt",
                               "/images/secret.txt", "/secret.txt", "/images/a.png.txt", "/images/.png"}) {
        auto r = Get(target);
        ASSERT_TRUE(r) << target;
        EXPECT_EQ(r->status, 404) << target;
        EXPECT_EQ(r->body.find("not for anyone"), std::string::npos) << target;
    }
    // A language that is no plain name falls back to the top-level feed.
    auto r = Get("/CrossPromotionXMLOut.php?language=..%2F..%2Fetc");
    ASSERT_TRUE(r);
    EXPECT_NE(r->body.find("images/a.png"), std::string::npos);

    struct Case {
        const char* name;
        bool picture;
    } names[] = {{"a.png", true},     {"icon_2-b.png", true}, {".png", false},        {"a.PNG", false},
                 {"../a.png", false}, {"a/b.png", false},     {"a.png\n.png", false}, {"a b.png", false}};
    for (const Case& c : names) EXPECT_EQ(promo::IsPictureName(c.name), c.picture) << c.name;
    EXPECT_TRUE(promo::IsLanguageName("Russian"));
    EXPECT_FALSE(promo::IsLanguageName(""));
    EXPECT_FALSE(promo::IsLanguageName(".."));
    // Letters alone are not enough; 33 of them make too long a name.
    EXPECT_FALSE(promo::IsLanguageName(std::string(33, 'a')));
}

TEST_F(PromoServerTest, EveryReportIsKeptAndLoggedOnOneLine) {
    std::vector<std::string> lines;
    // The log callback can run on a server thread while the test reads the lines, so both sides
    // take this lock.
    std::mutex linesMutex;
    server->SetReportLog([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    auto r = Get("/ReportReceiver.php?platform=Android&ReportType=PushShow&PushCampaignId=a%20b%26c%0Aforged");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    auto reports = server->reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Get("PushCampaignId"), "a b&c\nforged");
    EXPECT_EQ(reports[0].Get("ReportType"), "PushShow");
    std::lock_guard lock(linesMutex);
    ASSERT_EQ(lines.size(), 1u);
    // The stored report keeps the decoded line break, but the log shows it as a question mark so
    // that one report cannot pass for two lines. Parameters come out sorted by name, capitals
    // before small letters, not in request order.
    EXPECT_EQ(lines[0], "report PushCampaignId=a b&c?forged ReportType=PushShow platform=Android");
}

// Reports go to the report log and nowhere else: a server started later on the same log hands
// back what the first one was sent, in order, values whole.
TEST_F(PromoServerTest, ReportsAreKeptOnDiskNotInTheServer) {
    const std::string awkward = "a b&c=d\n\x1b[31m%41 ünï";
    ASSERT_TRUE(
        Get("/ReportReceiver.php?ReportType=PushShow&PushCampaignId=" + httplib::detail::encode_query_param(awkward)));
    ASSERT_TRUE(Report(2));
    ASSERT_TRUE(Get("/ReportReceiver.php"));
    server.reset();
    const std::string onDisk = testing::ReadBytes(logs.path() / "reports.log");
    EXPECT_EQ(std::count(onDisk.begin(), onDisk.end(), '\n'), 3) << onDisk;
    EXPECT_EQ(onDisk.find('\x1b'), std::string::npos) << "one plain line per report";

    StartServer({.reportLog = logs.path() / "reports.log"});
    auto reports = server->reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].Get("PushCampaignId"), awkward);
    EXPECT_EQ(reports[1].Get("PushCampaignId"), "2");
    EXPECT_TRUE(reports[2].values.empty());

    // Without a report log nothing is kept at all.
    StartServer({});
    ASSERT_TRUE(Report(3));
    EXPECT_TRUE(server->reports().empty());
}

// A log about to pass its size is moved aside; the oldest moved-aside one goes, so the disk holds
// the newest reports, in order, and never more than the current log and `keptLogs` older ones.
TEST_F(PromoServerTest, TheReportLogIsRotatedKeepingAFew) {
    const fs::path log = logs.path() / "small.log";
    StartServer({.reportLog = log, .reportLogBytes = 400, .keptLogs = 2});
    constexpr int kSent = 60;
    for (int id = 1; id <= kSent; ++id) ASSERT_TRUE(Report(id)) << id;

    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(logs.path())) {
        files.push_back(entry.path().filename().string());
        EXPECT_LE(fs::file_size(entry.path()), 400u) << entry.path();
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"small.log", "small.log.1", "small.log.2"}));

    auto reports = server->reports();
    ASSERT_FALSE(reports.empty());
    ASSERT_LT(reports.size(), static_cast<size_t>(kSent)) << "the oldest are gone";
    const int first = kSent - static_cast<int>(reports.size()) + 1;
    for (size_t i = 0; i < reports.size(); ++i)
        EXPECT_EQ(reports[i].Get("PushCampaignId"), std::to_string(first + static_cast<int>(i)));
}

// Clients that connect and say nothing each hold one of the server's many threads, so everyone else
// is answered while they wait out their idle timeout.
TEST_F(PromoServerTest, QuietClientsHoldUpNoOne) {
    std::vector<std::unique_ptr<QuietClient>> quiet;
    for (int i = 0; i < 64; ++i) {
        quiet.push_back(std::make_unique<QuietClient>(server->port()));
        ASSERT_TRUE(quiet.back()->connected()) << i;
    }
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(5, 0);  // held up behind them, it would wait at least their 10 s
    auto r = client.Get("/CrossPromotionXMLOut.php?language=Russian");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->body, "<?xml version=\"1.0\"?><L>ru</L>");
    ASSERT_TRUE(Report(1));
    EXPECT_EQ(server->reports().size(), 1u);
    quiet.clear();  // their threads end at once, not at their timeout
}

TEST_F(PromoServerTest, AClientThatSaysNothingIsDroppedAfterTheIdleTimeout) {
    StartServer({.reportLog = logs.path() / "reports.log", .idleTimeout = std::chrono::seconds(1)});
    QuietClient quiet(server->port());
    ASSERT_TRUE(quiet.connected());
    EXPECT_TRUE(quiet.DroppedWithin(8)) << "the default would hold it for 10 s";
    ASSERT_TRUE(Report(1)) << "and the server goes on";
}

// The program refuses to serve a feed folder that is not there, rather than answer 404 to all.
TEST(PromoServerProgram, RefusesAFeedFolderThatIsNoFolder) {
    testing::TempFolder dir{"promo-program"};
    ASSERT_FALSE(dir.path().empty());
    std::ofstream(dir.path() / "file.xml") << "<x/>";
    struct Case {
        std::string folder;
        const char* why;
    } cases[] = {
        {(dir.path() / "nonexistent").string(), "missing"},
        {(dir.path() / "file.xml").string(), "a file"},
        {(dir.path() / "nonexistent" / "deeper").string(), "under a missing one"},
    };
    for (const Case& c : cases) {
        const fs::path err = dir.path() / "stderr.txt";
        // A folder wrongly accepted would be served until the bound ends it (status 124).
        const std::string command = std::string("timeout 20 '") + MIRELLO_PROMO_SERVER_EXE + "' --port 0 '" + c.folder +
                                    "' >/dev/null 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << c.why;
        EXPECT_EQ(WEXITSTATUS(raw), 2) << c.why;
        const std::string said = testing::ReadBytes(err);
        EXPECT_NE(said.find("is not a folder of feeds"), std::string::npos) << c.why << ": " << said;
        EXPECT_EQ(said.find("serving"), std::string::npos) << c.why;
    }
}

// A request's parameter names are the client's text too: their control bytes never reach the
// server's terminal.
TEST_F(PromoServerTest, ParameterNamesAreLoggedEscaped) {
    std::vector<std::string> lines;
    std::mutex linesMutex;
    server->SetReportLog([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    auto r = Get("/ReportReceiver.php?Report%1B%5B31mType=PushShow&a%0Ab=c");
    ASSERT_TRUE(r);
    std::lock_guard lock(linesMutex);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "report Report\\x1b[31mType=PushShow a\\x0ab=c");
}

}  // namespace
}  // namespace mirello
