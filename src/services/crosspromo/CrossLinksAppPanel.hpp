#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "services/crosspromo/FeedRequest.hpp"

namespace mirello {
class GameObject;
}

namespace mirello::Crosspromo {

// An app row's picture and texts.
struct CrossLinksAppPanelLinks {
    GameObject* AppIcon = nullptr;
    GameObject* AppName = nullptr;
    GameObject* AppPromoText = nullptr;

    void Require(LinkCheck& check) const {
        check("AppIcon", AppIcon);
        check("AppName", AppName);
        check("AppPromoText", AppPromoText);
    }
};

// One app of the app list: icon, name, promotion text and its store button.
class CrossLinksAppPanel : public Linked<PicturePanel, CrossLinksAppPanelLinks> {
public:
    std::string ButtonURL;
    std::string BundleName;

    void SetAppName(const std::string& text);
    void SetBundleName(const std::string& name) { BundleName = name; }
    void SetAppPromoText(const std::string& text);
    void SetAppIcon(const std::string& url);
    void SetButtonURL(const std::string& url) { ButtonURL = url; }

    void OpenLink();
};

}  // namespace mirello::Crosspromo
