#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "services/crosspromo/FeedRequest.hpp"

namespace mirello {
class GameObject;
}

namespace mirello::Crosspromo {

// The push message's picture, texts and button caption.
struct PushPanelLinks {
    GameObject* AppIcon = nullptr;
    GameObject* AppName = nullptr;
    GameObject* AppPromoText = nullptr;
    GameObject* ButtonText = nullptr;

    void Require(LinkCheck& check) const {
        check("AppIcon", AppIcon);
        check("AppName", AppName);
        check("AppPromoText", AppPromoText);
        check("ButtonText", ButtonText);
    }
};

// The full-screen push message. Closed, it shrinks and flies into the coin, which gives a quick
// turn.
class PushPanel : public Linked<PicturePanel, PushPanelLinks> {
public:
    std::string PushCampaignId;
    std::string ButtonURL;

    void SetAppName(const std::string& text);
    void SetButtonText(const std::string& text);
    void SetButtonURL(const std::string& url) { ButtonURL = url; }
    void SetPushCampaignId(const std::string& id) { PushCampaignId = id; }
    void SetAppPromoText(const std::string& text);
    void SetAppIcon(const std::string& url);

    void Start() override;
    void Update() override;

    void OpenLink();
    void CloseWindow();

private:
    Routine Close();
};

}  // namespace mirello::Crosspromo
