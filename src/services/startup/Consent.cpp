/*
 * Stores the player's consent and moves on: an earlier acceptance skips the panel for the splash,
 * a fresh one tells the ads facade and loads "Game" after a delay.
 */
#include "services/startup/Consent.hpp"

#include "base/StoredKeys.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Selectable.hpp"
#include "services/ads/API.hpp"

namespace mirello {

void isPrivacyPolicyAccepted::Start() {
    // The first start writes 0; only 1 counts as accepted.
    if (!Settings::HasKey(keys::kAccepted)) Settings::SetInt(keys::kAccepted, 0);
    if (Settings::GetInt(keys::kAccepted) != 1) return;
    PP->SetActive(false);
    SceneManager::LoadScene(kSplashBuildIndex);
}

void LoadGameAfterPP::Okay() {
    if (accepted_) return;
    accepted_ = true;
    Settings::SetInt(keys::kAccepted, 1);
    // Without a facade the consent is still stored and the game still loads.
    if (API* api = API::Existing()) api->ConsentGiven();
    StartRoutine(LoadGame());
}

Routine LoadGameAfterPP::LoadGame() {
    ppB->interactable = false;
    co_await WaitForSeconds{kDelay};
    SceneManager::LoadScene("Game");
}

std::string OpenURLPPScript::PolicyAddress() {
    std::string host = ServiceConfig::Text("privacyPolicyHost");
    while (!host.empty() && host.back() == '/') host.pop_back();
    // kPath brings its own slash, so "site" and "site/" both give "site/privacypolicy.php".
    return host + kPath;
}

void OpenURLPPScript::OpenURL() { OsBridge::OpenUrl(PolicyAddress()); }

void KeepOnSceneLoad::Awake() { DontDestroyOnLoad(gameObject()); }

}  // namespace mirello
