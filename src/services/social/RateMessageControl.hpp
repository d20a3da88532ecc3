#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"

namespace mirello {

class GameObject;

// The prompt it shows.
struct RateMessageControlLinks {
    GameObject* RateMessage = nullptr;  // the prompt panel, inactive until shown

    void Require(LinkCheck& check) const { check("RateMessage", RateMessage); }
};

// Counts the app's starts and shows the rate prompt on the 4th, 11th and 21st of them, until the
// player has rated the game.
class RateMessageControl : public Linked<Component, RateMessageControlLinks> {
public:
    static inline bool Shown = false;  // this run has been counted

    void Start() override { CheckRateLoad(); }
    void CheckRateLoad();

    static void SetRatedStatus();
    static void IncreaseGameLaunchCount();
    static bool GameIsRated();
    static int GetGameLaunchCount();

    static void ResetToInitial() { Shown = false; }
    static Json Dump() { return Json{{"Shown", Shown}}; }
};

}  // namespace mirello
