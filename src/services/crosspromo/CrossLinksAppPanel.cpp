/*
 * Fills one row of the app list with the values CrossLinks hands it, and on a tap reports the
 * transition before opening the store link.
 */
#include "services/crosspromo/CrossLinksAppPanel.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/ui/Image.hpp"
#include "services/crosspromo/FeedRequest.hpp"
#include "services/crosspromo/PanelParts.hpp"
#include "services/crosspromo/Reports.hpp"

namespace mirello::Crosspromo {

void CrossLinksAppPanel::SetAppName(const std::string& text) { SetLabel(AppName, text); }

void CrossLinksAppPanel::SetAppPromoText(const std::string& text) { SetLabel(AppPromoText, Wrapped(text, 24)); }

void CrossLinksAppPanel::SetAppIcon(const std::string& url) {
    // Without an Image on the icon object no download starts. Otherwise this panel's own routine
    // waits for the picture.
    if (Image* icon = AppIcon->GetComponent<Image>()) StartRoutine(FetchPicture(url, icon));
}

void CrossLinksAppPanel::OpenLink() {
    Reports::ReportCrossLnikTransition(BundleName);
    OpenStoreLink(ButtonURL);
}

}  // namespace mirello::Crosspromo
