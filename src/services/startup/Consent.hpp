#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"

namespace mirello {

class GameObject;
class Selectable;

// The consent panel it hides once accepted.
struct isPrivacyPolicyAcceptedLinks {
    GameObject* PP = nullptr;  // the consent panel

    void Require(LinkCheck& check) const { check("PP", PP); }
};

// The first scene's check: a player who has accepted the privacy policy goes on to the splash at
// once; anyone else sees the consent panel, on every start until they accept.
class isPrivacyPolicyAccepted : public Linked<Component, isPrivacyPolicyAcceptedLinks> {
public:
    void Start() override;

    // The scene at build index 1: the splash with its advert.
    static constexpr int kSplashBuildIndex = 1;
};

// The accept button it turns off.
struct LoadGameAfterPPLinks {
    Selectable* ppB = nullptr;  // the accept button

    void Require(LinkCheck& check) const { check("ppB", ppB); }
};

// The accept button's action: stores the consent, then the game after a second.
class LoadGameAfterPP : public Linked<Component, LoadGameAfterPPLinks> {
public:
    void Okay();

    static constexpr float kDelay = 1;

private:
    bool accepted_ = false;  // a second call while the first waits changes nothing
    Routine LoadGame();
};

// The privacy-policy link's action: opens the policy page on the publisher's site.
class OpenURLPPScript : public Component {
public:
    void OpenURL();

    // The page's address: the host from the shipped settings, then the page's path.
    static std::string PolicyAddress();
    static constexpr const char* kPath = "/privacypolicy.php";
};

// Keeps its own object across scene loads (the ads facade's object).
class KeepOnSceneLoad : public Component {
public:
    void Awake() override;
};

}  // namespace mirello
