#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"

namespace mirello {
class XmlDocument;
class Image;
}  // namespace mirello

namespace mirello::Crosspromo {

// What a feed or a picture from the server may cost.
constexpr double kFeedTimeoutSeconds = 10;
constexpr size_t kFeedMaxBytes = 256u << 10;
constexpr double kPictureTimeoutSeconds = 15;
constexpr size_t kPictureMaxBytes = 2u << 20;
constexpr int kPictureMaxSide = 2048;

// A feed's address: the script, then the language, platform and package id as query values.
std::string FeedURL(std::string_view script);

// The routines are members, not free functions: clang's function sanitizer cannot build a free
// coroutine (the fuzz build uses it).

// A component that downloads a feed.
class FeedDownloader : public Component {
protected:
    // Requests a feed and waits for it; the request is dropped with the routine. `document` is set
    // when the answer is well-formed XML; otherwise the received text goes to the debug log.
    Routine FetchFeed(std::string url, std::string feed, std::optional<XmlDocument>* document);
};

// A panel that shows downloaded pictures.
class PicturePanel : public Component {
protected:
    // Downloads a picture into an image: on success the image shows it in opaque white; on any
    // failure the image stays as it was.
    Routine FetchPicture(std::string url, Image* image);
};

}  // namespace mirello::Crosspromo
