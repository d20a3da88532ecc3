#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;
class Text;

// A control or animation bound to Go asks for an interstitial.
class ShowInterstitialFromCode : public Component {
public:
    void Go();
};

// On a panel (such as the quit question): the small banner view is hidden while the panel is open.
class BannerOnExit : public Component {
public:
    GameObject* bannerViewSmall = nullptr;
    GameObject* bannerView = nullptr;  // not used
    void OnEnable() override;
    void OnDisable() override;
};

// The buttons of the ads test screen: each drives one facade operation and reports on the label.
class TestAPI : public Component {
public:
    Text* TxtStatus = nullptr;
    void ShowBanner();
    void HideBanner();
    void ShowFull();
    void ShowReward();
    void GotoGame();
    void GotoStore();
    void ShowFullMore();

private:
    void Status(const char* text);
};

// Kept for the scenes that carry it; it does nothing.
class HidePanel : public Component {
public:
    void Start() override {}
    void Update() override {}
};

}  // namespace mirello
