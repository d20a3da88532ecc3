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

// The small banner view the quit panel hides.
struct BannerOnExitLinks {
    GameObject* bannerViewSmall = nullptr;

    void Require(LinkCheck& check) const { check("bannerViewSmall", bannerViewSmall); }
};

// On a panel (such as the quit question): the small banner view is hidden while the panel is open.
class BannerOnExit : public Linked<Component, BannerOnExitLinks> {
public:
    GameObject* bannerView = nullptr;  // not used
    void OnEnable() override;
    void OnDisable() override;
};

// The ads test screen's status line.
struct TestAPILinks {
    Text* TxtStatus = nullptr;

    void Require(LinkCheck& check) const { check("TxtStatus", TxtStatus); }
};

// The buttons of the ads test screen: each drives one facade operation and reports on the label.
class TestAPI : public Linked<Component, TestAPILinks> {
public:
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
