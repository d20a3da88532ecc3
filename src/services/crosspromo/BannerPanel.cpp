#include "services/crosspromo/BannerPanel.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/ui/Image.hpp"
#include "services/crosspromo/FeedRequest.hpp"
#include "services/crosspromo/PanelParts.hpp"
#include "services/crosspromo/Reports.hpp"

namespace mirello::Crosspromo {

void BannerPanel::SetBannerImage(const std::string& url) {
    if (auto* image = gameObject()->GetComponent<Image>()) StartRoutine(FetchPicture(url, image));
}

void BannerPanel::OpenLink() {
    // Before its feed has come the banner leads nowhere, and a tap on it is no transition.
    if (ButtonURL.empty()) return;
    Reports::ReportBannerTransition(BundleName);
    OpenStoreLink(ButtonURL);
}

}  // namespace mirello::Crosspromo
