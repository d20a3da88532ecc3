#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"
#include "services/crosspromo/Banner.hpp"
#include "services/crosspromo/CrossLink.hpp"

namespace mirello {
class GameObject;
class XmlDocument;
}  // namespace mirello

namespace mirello::Crosspromo {

class BannerPanel;
class BannerXMLDownloader;
class CrossLinksXMLDownloader;

// The list's two feeds, its banner, its tables, the app row it copies and its notices.
struct CrossLinksLinks {
    // References: the downloaders stand on another object, which may go first when the scene goes.
    Ref<CrossLinksXMLDownloader> crossLinksXMLDownloader;
    Ref<BannerXMLDownloader> bannerXMLDownloader;
    GameObject* AppsContainer = nullptr;
    Template AppPanel;
    BannerPanel* bannerPanel = nullptr;
    GameObject* LoadingAnimation = nullptr;
    GameObject* NoConnection = nullptr;
    GameObject* BannerApps = nullptr;
    GameObject* Apps = nullptr;

    void Require(LinkCheck& check) const {
        check("crossLinksXMLDownloader", crossLinksXMLDownloader);
        check("bannerXMLDownloader", bannerXMLDownloader);
        check("AppsContainer", AppsContainer);
        check("AppPanel", AppPanel);
        check("bannerPanel", bannerPanel);
        check("LoadingAnimation", LoadingAnimation);
        check("NoConnection", NoConnection);
        check("BannerApps", BannerApps);
        check("Apps", Apps);
    }
};

// The app list: loads the promoted apps and the banner afresh each time it opens, and clears its
// entries when it closes.
class CrossLinks : public Linked<Component, CrossLinksLinks> {
public:
    std::vector<CrossLink> CurrentCrossLinks;
    Banner CurrentBanner;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ClosePanel();
    void pushTwitterButton();
    void pushFacebookButton();

private:
    void CrossLinksLoaded(const XmlDocument& document);
    void CrossLinksFailed();
    void BannerLoaded(const XmlDocument& document);
    // Held from an opening until the feed answers: the downloaders live outside the panel, so a
    // feed may still arrive after it was closed.
    Subscription loaded_, failed_, bannerLoaded_;
};

}  // namespace mirello::Crosspromo
