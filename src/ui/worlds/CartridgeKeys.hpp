#pragma once
#include <array>
#include <vector>

#include "platform/core/Component.hpp"

namespace mirello {

class Button;
class Selectable;

// The carousel's arrows and cartridges, and the world choice's controls around it.
struct CartridgeKeysLinks {
    Button* leftArrow = nullptr;
    Button* rightArrow = nullptr;
    std::array<Button*, 5> cartridges{};
    Selectable* sound = nullptr;
    std::vector<Selectable*> moreGames;
    Selectable* quit = nullptr;
    Selectable* construction = nullptr;
    Selectable* share = nullptr;

    void Require(LinkCheck& check) const {
        check("leftArrow", leftArrow);
        check("rightArrow", rightArrow);
        check("sound", sound);
        check("moreGames", moreGames);
        check("quit", quit);
        check("construction", construction);
        check("share", share);
    }
};

// The world choice for the keyboard and the gamepad, in rows from the top: the sound switch; the
// carousel (its left arrow, the three cartridges on screen, its right arrow); the more-games row;
// the quit button, Construction and Share. The highlight starts on the leftmost cartridge on screen (the first
// world's on a fresh start); Left and Right (also A/D and the stick) go over the cartridges and slide
// the carousel at its ends; Enter or the gamepad's A picks the highlighted control (EventSystem).
class CartridgeKeys : public Linked<Component, CartridgeKeysLinks> {
public:
    // A stick counts as pushed past this.
    static constexpr float kPush = 0.5f;

    std::vector<std::vector<Selectable*>> Rows() const;
    // The leftmost cartridge on screen.
    Selectable* Start() const;
    // Left or Right from a cartridge at an end of the three on screen slides the carousel, and the
    // highlight goes with the cartridge that comes in.
    bool Step(Selectable* from, int side, Selectable** to);

    void Update() override;

private:
    int held_ = 0;  // the side held last frame: -1, 0 or 1
};

}  // namespace mirello
