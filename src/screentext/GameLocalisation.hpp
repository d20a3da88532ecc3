#pragma once
#include <vector>

#include "platform/core/Component.hpp"

namespace mirello {

class Text;

// The in-game menu's labels the binding writes.
struct GameLocalisationLinks {
    // Each found by its name under the menus; one a scene lacks stays empty, and is not written.
    Text* Menu = nullptr;
    Text* Continue = nullptr;
    Text* PlayAgain = nullptr;
    Text* SelectLevel = nullptr;
    Text* Sound = nullptr;  // keeps its authored text
    Text* bigButtons = nullptr;
    Text* CloseGame = nullptr;
    Text* currWorld = nullptr;
    Text* changeWorld = nullptr;
    Text* AreUSure = nullptr;
    Text* Yes = nullptr;
    Text* No = nullptr;
    Text* YesPlayAgain = nullptr;
    Text* NoPlayAgain = nullptr;
    Text* PlayAgainSure = nullptr;
    std::vector<Text*> wordsText;  // one per world

    void Require(LinkCheck&) const {}
};

// The in-game menu's texts, written once when the menu first comes on. A label the scene has not
// set is passed over.
class GameLocalisation : public Linked<Component, GameLocalisationLinks> {
public:
    void Start() override;
};

}  // namespace mirello
