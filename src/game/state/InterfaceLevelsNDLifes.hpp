#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class TextMesh;
class Component;

// Keeps the side panel's lives and level numbers current.
class InterfaceLevelsNDLifes : public Component {
public:
    TextMesh* PlayerLifes = nullptr;
    TextMesh* CurrentLevel = nullptr;
    Component* ButtonClicked = nullptr;  // the in-game menu, for the level buttons

    void FixedUpdate() override;
};

}  // namespace mirello
