#pragma once
#include "game/state/InGameMenu.hpp"
#include "platform/core/Component.hpp"

namespace mirello {

class Text;
class TextMesh;

// The side panel's two numbers and the menu its level buttons restart through.
struct InterfaceLevelsNDLifesLinks {
    TextMesh* PlayerLifes = nullptr;
    TextMesh* CurrentLevel = nullptr;
    LevelRestart* ButtonClicked = nullptr;  // the in-game menu, for the level buttons

    void Require(LinkCheck& check) const {
        check("PlayerLifes", PlayerLifes);
        check("CurrentLevel", CurrentLevel);
        check("ButtonClicked", ButtonClicked);
    }
};

// Keeps the side panel's lives and level numbers current.
class InterfaceLevelsNDLifes : public Linked<Component, InterfaceLevelsNDLifesLinks> {
public:
    void FixedUpdate() override;
    // Every frame as well: a frozen game (the extra-life offer) runs no fixed steps, and the
    // labels must not lag behind the lives the offer is about.
    void LateUpdate() override;
    // A level button of the level choice: starts the level its label names, afresh.
    void ButtonClick(Text* txt);

private:
    void Show();
};

}  // namespace mirello
