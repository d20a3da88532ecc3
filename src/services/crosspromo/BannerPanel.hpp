#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "services/crosspromo/FeedRequest.hpp"

namespace mirello::Crosspromo {

// The large banner of the app list; it carries the banner's image itself.
class BannerPanel : public PicturePanel {
public:
    std::string ButtonURL;
    std::string BundleName;

    void SetBannerImage(const std::string& url);
    void SetButtonURL(const std::string& url) { ButtonURL = url; }
    void SetBundleName(const std::string& name) { BundleName = name; }

    void OpenLink();
};

}  // namespace mirello::Crosspromo
