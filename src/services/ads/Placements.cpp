/*
 * Scene components that pass requests on to the ads facade: a trigger for an interstitial, a hook
 * that hides the small banner view while its panel is enabled, and a test screen. The test buttons
 * that use the facade write their status line before the call, so the text from a closing callback
 * replaces it and not the other way round.
 */
#include "services/ads/Placements.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Text.hpp"
#include "services/ads/API.hpp"
#include "services/moregames/MoregameManager.hpp"

namespace mirello {

void ShowInterstitialFromCode::Go() {
    Log::Warning("interstitial asked of the local ad network");
    API::Instance()->ShowFull();
}

void BannerOnExit::OnEnable() { bannerViewSmall->SetActive(false); }

void BannerOnExit::OnDisable() { bannerViewSmall->SetActive(true); }

void TestAPI::Status(const char* text) { TxtStatus->text = text; }

void TestAPI::ShowBanner() {
    Status("Call show banner!");
    API::Instance()->ShowBanner();
}

void TestAPI::HideBanner() {
    Status("Call hide banner!");
    API::Instance()->HideBanner();
}

void TestAPI::ShowFull() {
    Status("Call show full!");
    // The ad may close after this screen is gone; the reference then gives null and the label is
    // left alone.
    Ref<TestAPI> self = this;
    API::Instance()->ShowFull([self](bool) {
        if (TestAPI* t = self.get()) t->Status("Show full closed!");
    });
}

void TestAPI::ShowReward() {
    Status("Call show reward!");
    Ref<TestAPI> self = this;
    API::Instance()->ShowReward([self](bool) {
        if (TestAPI* t = self.get()) t->Status("Show reward finish & closed!");
    });
}

void TestAPI::GotoGame() {
    Status("Call go to game!");
    API::Instance()->GotoGame();
}

void TestAPI::GotoStore() {
    Status("Call go to store!");
    API::Instance()->GotoStore();
}

void TestAPI::ShowFullMore() {
    MoregameManager* manager = MoregameManager::Instance.get();
    // Without a manager in the scene the label says so and nothing is opened.
    if (!manager) {
        Status("No more-games catalogue");
        return;
    }
    manager->ShowMoregameFull([this] { Status("No featured game picture"); });
}

}  // namespace mirello
