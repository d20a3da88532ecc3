#pragma once
#include <string>
#include <string_view>

#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;

// The prompt's panel.
struct RateMessageLinks {
    GameObject* RateMessageObject = nullptr;

    void Require(LinkCheck& check) const { check("RateMessageObject", RateMessageObject); }
};

// The rate prompt's panel: "rate" opens the game's store page and ends the prompts for good,
// "close" (or the back key) only hides it.
class RateMessage : public Linked<Component, RateMessageLinks> {
public:
    // The game's own page through the store's market scheme.
    static std::string StoreLink();

    void PushYesButton();
    void PushNoButton();
    void Update() override;
};

// The store's web page for a "market://details?id=" link, on the store's web host (a setting:
// MIRELLO_STORE_HOST, else the store's own). Empty for any other link, or an id that is not a
// package id, so nothing but a package id ever reaches the address.
std::string StoreWebPage(std::string_view marketLink);
std::string StoreWebHost();

}  // namespace mirello
