#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "services/crosspromo/PushCampaign.hpp"

namespace mirello {
class GameObject;
class XmlDocument;
}  // namespace mirello

namespace mirello::Crosspromo {

class PushPanel;
class PushCampaignsXMLDownloader;

// The campaigns' feed and the message that shows them.
struct PushCampaignsLinks {
    Ref<PushCampaignsXMLDownloader> pushCampaignsXMLDownloader;
    Ref<PushPanel> pushPanelScript;
    Ref<GameObject> pushPanel;  // inactive until a message shows

    void Require(LinkCheck& check) const {
        check("pushCampaignsXMLDownloader", pushCampaignsXMLDownloader);
        check("pushPanelScript", pushPanelScript);
        check("pushPanel", pushPanel);
    }
};

// Shows at most one push message a run: the first campaign of the feed that may show.
class PushCampaigns : public Linked<Component, PushCampaignsLinks> {
public:
    std::vector<PushCampaign> CurrentPushCampaigns;

    void Start() override;
    void OnDestroy() override;

private:
    void Loaded(const XmlDocument& document);
    Subscription loaded_;
};

}  // namespace mirello::Crosspromo
