#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineHarness.hpp"
#include "TestFiles.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/LocalAds.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/services/RemoteConfig.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "services/ads/API.hpp"
#include "services/ads/AdManager.hpp"

namespace mirello::testing {

// The ads facade on a fresh engine, its services in a folder of their own: a local ad network
// that answers after 0.1 s, remote configuration with no address unless a test gives one, and
// addresses opened into `opened` rather than a browser.
class AdsTest : public EngineTest {
protected:
    TempFolder folder{"ads"};
    std::vector<std::string> opened;
    API* api = nullptr;

    AdsTest() {
        API::ResetToInitial();
        LocalAdNetwork::ResetForTests();
        Analytics::ClearRecent();
        LocalAdSettings ads;
        ads.latencySeconds = 0.1;
        ads.videoSeconds = 1;
        LocalAdNetwork::Configure(ads);
        ServiceConfig::SetShipped(
            {{"storeHost", "https://store.test"},
             {"testUnitIds", {{"banner", "test/b"}, {"interstitial", "test/i"}, {"reward", "test/r"}}}});
        ServiceConfig::SetDataFolder(folder.path());
        UseRemote("");
        OsBridge::SetOpenHook([this](const std::string& url) { opened.push_back(url); });
    }
    ~AdsTest() override {
        OsBridge::SetOpenHook({});
        RemoteConfig::ConfigureShared({});
        ServiceConfig::SetDataFolder({});
        ServiceConfig::SetShipped(Json::object());
        LocalAdNetwork::ResetForTests();
        LocalAdNetwork::Configure({});
        API::ResetToInitial();
    }

    // A new remote configuration service, as the next start of the game would have.
    void UseRemote(const std::string& address, double timeoutSeconds = 5, size_t maxBytes = 64u << 10) {
        RemoteConfig::ConfigureShared(
            {address, folder.path() / RemoteConfig::kStoreFileName, timeoutSeconds, maxBytes});
    }

    static ApiInfor AllAds(int numTryLoad = 0) {
        ApiInfor c;
        c.IsUseBanner = c.IsUseInterstitial = c.IsUseReward = true;
        c.AppId = "app~1";
        c.BannerId = "unit/banner";
        c.InterstitialId = "unit/interstitial";
        c.RewardId = "unit/reward";
        c.NumTryLoad = numTryLoad;
        c.BundleId = "com.example.tanks";
        c.StoreLink = "1234";
        return c;
    }

    // Starts a facade with this built-in configuration and waits for its ad manager (or for
    // InitAPI to have given up).
    API* StartApi(const ApiInfor& builtIn, bool fetch = false) {
        GameObject* o = GameObject::Create("API");
        DontDestroyOnLoad(o);
        api = o->AddComponent<API>();
        api->Prefix = "t";
        api->IsEnableDebug = true;
        api->IsUseRemoteData = fetch;
        api->AndroidApiInfor = builtIn;
        EXPECT_TRUE(FramesUntil([this] { return api->IsConfigInitCompleted(); }));
        Frames(2);
        return api;
    }
    void StopApi() {
        if (api) Destroy(api->gameObject());
        api = nullptr;
        Frames(1);
    }
    // Real seconds of frames, for the ad network's answers.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    std::vector<std::string> AdsSteps(const std::string& kind) const {
        std::vector<std::string> steps;
        for (const Json& e : Analytics::Recent())
            if (e["event"] == "Ads" && e["name"] == kind) steps.push_back(e["value"]);
        return steps;
    }
    int Requests(AdKind kind) const {
        int n = 0;
        for (const auto& s : LocalAdNetwork::sent()) n += s.kind == kind;
        return n;
    }
};

}  // namespace mirello::testing
