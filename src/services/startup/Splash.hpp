#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Routine.hpp"

namespace mirello {

class API;

// The splash with its advert: shows an interstitial as soon as the ads facade has one, and hands
// over to "Game" when it closes, when loading fails, or after a fixed wait; at once when the
// configuration asks for no interstitials or cannot be read.
class splControl : public Component {
public:
    static constexpr float kNetworkWait = 6;  // "RunonNetWorkError1"
    static constexpr float kFinishWait = 7;   // "RunonNetWorkError2"

    void Awake() override;
    void OnDestroy() override;

    // A finish notification's handler (sender, arguments); nothing attaches it.
    void HandleOnFinish(const void* sender, const void* args);
    void onAdLoaded();
    void onAdError();

private:
    Ref<API> facade_;
    bool asked_ = false;  // the advert has been asked for; its close hands over
    bool leaving_ = false;
    void LoadGame();
    Routine LoadWithoutInterstitials();
    Routine RunonNetWorkError1();
    Routine RunonNetWorkError2();
};

// The splash picture's own short wait, with no effect at its end.
class splashScene : public Component {
public:
    static constexpr float kWait = 3;
    void Start() override;

private:
    Routine Wait();
};

// For a button that joins the game through the splash; nothing in the game presses it.
class SplashController : public Component {
public:
    void Start() override {}
    void DoJoinGame();
};

}  // namespace mirello
