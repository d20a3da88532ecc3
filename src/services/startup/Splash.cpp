#include "services/startup/Splash.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "services/ads/API.hpp"
#include "services/startup/Consent.hpp"

namespace mirello {

void splControl::Awake() {
    StartRoutine("RunonNetWorkError1", RunonNetWorkError1());
    API* api = API::Existing();
    if (!api) {
        Log::Error("splControl: no ads facade to wait for");
        LoadGame();
        return;
    }
    facade_ = api;
    // The facade outlives the splash: later loads in the game must not reach a splash that is gone.
    UntilDestroyed(api->InterstitialAdLoadFailed.Listen([this] { onAdError(); }));
    UntilDestroyed(api->InterstitialLoaded.Listen([this] { onAdLoaded(); }));
    StartRoutine("LoadWithoutInterstitials", LoadWithoutInterstitials());
}

Routine splControl::LoadWithoutInterstitials() {
    for (;;) {
        API* api = facade_.get();
        if (!api) co_return;
        if (api->IsConfigRead()) break;
        co_await NextFrame{};
    }
    // Interstitials off, or no usable configuration: no load will ever answer, so the six
    // seconds would be waited for nothing.
    if (API* api = facade_.get(); api && !api->UsesInterstitials()) {
        StopRoutine("RunonNetWorkError1");
        LoadGame();
    }
}

void splControl::OnDestroy() { facade_.reset(); }

void splControl::HandleOnFinish(const void*, const void*) {
    StopRoutine("RunonNetWorkError1");
    StartRoutine("RunonNetWorkError2", RunonNetWorkError2());
}

void splControl::onAdLoaded() {
    Log::Error("adloaded");
    if (asked_ || leaving_) return;
    StopRoutine("RunonNetWorkError2");
    // The wait ends here: left running, it would load the game under the advert and again when
    // the advert closes.
    StopRoutine("RunonNetWorkError1");
    API* api = facade_.get();
    if (!api) return LoadGame();
    asked_ = true;
    Ref<splControl> self = this;
    api->ShowFull([self](bool) {
        if (splControl* splash = self.get()) splash->LoadGame();
    });
}

void splControl::onAdError() {
    Log::Error("loaderror");
    if (asked_) return;  // a retry's failure while the advert is up
    StopRoutine("RunonNetWorkError2");
    LoadGame();
}

void splControl::LoadGame() {
    if (leaving_) return;
    leaving_ = true;
    SceneManager::LoadScene("Game");
}

Routine splControl::RunonNetWorkError1() {
    co_await WaitForSeconds{kNetworkWait};
    LoadGame();
}

Routine splControl::RunonNetWorkError2() {
    co_await WaitForSeconds{kFinishWait};
    LoadGame();
}

void splashScene::Start() { StartRoutine(Wait()); }

Routine splashScene::Wait() { co_await WaitForSeconds{kWait}; }

void SplashController::DoJoinGame() { SceneManager::LoadScene(isPrivacyPolicyAccepted::kSplashBuildIndex); }

}  // namespace mirello
