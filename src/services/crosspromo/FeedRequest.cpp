/*
 * Builds feed addresses and downloads feeds and pictures for the panels. Both fetch routines work
 * alike: they send a request whose callback fills a shared answer, look at that answer once a
 * frame, and then handle it inside the routine. Failures end in the debug log and leave the
 * caller's document empty or its image untouched.
 */
#include "services/crosspromo/FeedRequest.hpp"

#include "platform/core/Log.hpp"
#include "platform/net/WebClient.hpp"
#include "platform/render/RuntimeTexture.hpp"
#include "platform/ui/Image.hpp"
#include "platform/xml/Xml.hpp"
#include "services/crosspromo/Main.hpp"

namespace mirello::Crosspromo {
namespace {
// Enough of an answer to tell what came, without flooding the log with a large one.
std::string Excerpt(std::string_view text) {
    constexpr size_t kShown = 300;
    std::string out;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61, below 0x20,
    // and turn into a question mark.
    for (char c : text.substr(0, kShown)) out += (static_cast<unsigned char>(c) < 0x20 && c != '\n') ? '?' : c;
    if (text.size() > kShown) out += "...";
    return out;
}
}  // namespace

std::string FeedURL(std::string_view script) {
    // Comes before the reads of Main's settings below; keep it first.
    Main::FirstUse();
    std::string url = Main::ServerURL;
    url += script;
    // The script must bring no query of its own, since the question mark is added here. Only the
    // values are escaped.
    url += "?language=";
    url += UrlEncode(Main::LanguageName());
    url += "&platform=";
    url += UrlEncode(PlatformName(Main::platform));
    url += "&bundlename=";
    url += UrlEncode(Main::bundleId);
    return url;
}

namespace {
// The answer of a feed request as a document, or the reason it is none in the debug log.
std::optional<XmlDocument> ReadFeed(const std::string& feed, const WebResponse& r) {
    // Starts as the transport error; if the answer came but does not parse, the parser's reason
    // replaces it.
    std::string error = r.error;
    if (r.ok()) {
        auto document = XmlDocument::Parse(r.body);
        if (document) return std::move(*document);
        error = document.error();
    }
    Log::Debug(feed + " feed not read (" + error + "): " + Excerpt(r.ok() ? r.body : std::string()));
    return std::nullopt;
}
}  // namespace

Routine FeedDownloader::FetchFeed(std::string url, std::string feed, std::optional<XmlDocument>* document) {
    // Shared with the callback, so the place it writes to does not depend on the routine's frame.
    auto answer = std::make_shared<std::optional<WebResponse>>();
    WebRequest request = WebRequest::Get(std::move(url));
    request.timeoutSeconds = kFeedTimeoutSeconds;
    request.maxBodyBytes = kFeedMaxBytes;
    // The handle must stay a local of the routine: it ties the request to the routine's life.
    WebHandle handle = WebClient::Shared().Send(std::move(request), [answer](const WebResponse& r) { *answer = r; });
    while (!answer->has_value()) co_await NextFrame{};
    *document = ReadFeed(feed, **answer);
}

namespace {
void ShowPicture(Image* image, const std::shared_ptr<const RuntimeTexture>& texture, const std::string& error) {
    if (!texture) {
        Log::Debug("promoted picture not shown: " + error);
        return;
    }
    image->texture = texture;
    image->sprite.clear();
    // White leaves the picture's colours as they are, whatever tint the image had before.
    image->color = {1, 1, 1, 1};
}
}  // namespace

Routine PicturePanel::FetchPicture(std::string url, Image* image) {
    struct Answer {
        // A flag of its own, because a failed download also leaves the texture null and waiting on
        // that would never end.
        bool done = false;
        std::shared_ptr<const RuntimeTexture> texture;
        std::string error;
    };
    auto answer = std::make_shared<Answer>();
    // At most 2 MiB (2 << 20 = 2097152 bytes) and 2048 for each side.
    const TextureLimits limits{kPictureMaxBytes, kPictureMaxSide, kPictureMaxSide};
    WebHandle handle = WebClient::Shared().GetTexture(
        std::move(url),
        [answer](const WebResponse& r, std::shared_ptr<const RuntimeTexture> texture) {
            answer->texture = std::move(texture);
            answer->error = r.error;
            answer->done = true;
        },
        limits);
    while (!answer->done) co_await NextFrame{};
    ShowPicture(image, answer->texture, answer->error);
}

}  // namespace mirello::Crosspromo
