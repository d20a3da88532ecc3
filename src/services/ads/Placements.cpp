#include "services/ads/Placements.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Text.hpp"
#include "services/ads/API.hpp"

namespace mirello {

void ShowInterstitialFromCode::Go() {
    Log::Warning("interstitial asked of the local ad network");
    API::Instance()->ShowFull();
}

void BannerOnExit::OnEnable() {
    if (bannerViewSmall) bannerViewSmall->SetActive(false);
}

void BannerOnExit::OnDisable() {
    if (bannerViewSmall) bannerViewSmall->SetActive(true);
}

void TestAPI::Status(const char* text) {
    if (TxtStatus) TxtStatus->text = text;
}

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
    // Stand-in until the more-games catalogue is in the game: its full-screen list has nowhere to open.
    Log::Warning("the more-games list is not in the game yet");
}

}  // namespace mirello
