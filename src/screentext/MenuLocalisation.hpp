#pragma once
#include <string>
#include <string_view>

#include "platform/core/Component.hpp"

namespace mirello {

class Text;

// The start menu's labels the binding writes.
struct MenuLocalisationLinks {
    // Each found by its name under the menus; one a scene lacks stays empty, and is not written.
    Text* Passed = nullptr;
    Text* Score = nullptr;
    Text* ChooseCartridge = nullptr;
    Text* closeGame = nullptr;
    Text* Yes = nullptr;
    Text* No = nullptr;
    Text* RateMenu = nullptr;
    Text* YesBtn = nullptr;
    Text* NoBtn = nullptr;

    void Require(LinkCheck&) const {}
};

// The start menu's texts, the quit question's and the rate prompt's, written once when the menu
// first comes on. A label the scene has not set is passed over.
class MenuLocalisation : public Linked<Component, MenuLocalisationLinks> {
public:
    void Start() override;

    // The rate prompt has two fixed sets of texts, chosen by the system language itself.
    struct RateTexts {
        std::string yes, no, question;
    };
    static RateTexts RateTextsFor(std::string_view systemLanguage);
};

}  // namespace mirello
