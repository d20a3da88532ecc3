#pragma once
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"

namespace mirello {

class Animator;
class RectTransform;

// The five cartridges, their captions below and the two arrows' looks.
struct CartridgeMoveLinks {
    RectTransform* frstC = nullptr;
    RectTransform* scndC = nullptr;
    RectTransform* thrdC = nullptr;
    RectTransform* frthC = nullptr;
    RectTransform* ffthC = nullptr;
    // The companion below each cartridge, moved in step with it.
    RectTransform* frstCR = nullptr;
    RectTransform* scndCR = nullptr;
    RectTransform* thrdCR = nullptr;
    RectTransform* frthCR = nullptr;
    RectTransform* ffthCR = nullptr;
    Animator* rightArrow = nullptr;
    Animator* leftArrow = nullptr;

    void Require(LinkCheck& check) const {
        check("frstC", frstC);
        check("scndC", scndC);
        check("thrdC", thrdC);
        check("frthC", frthC);
        check("ffthC", ffthC);
        check("frstCR", frstCR);
        check("scndCR", scndCR);
        check("thrdCR", thrdCR);
        check("frthCR", frthCR);
        check("ffthCR", ffthCR);
        check("rightArrow", rightArrow);
        check("leftArrow", leftArrow);
    }
};

// The world carousel: five cartridges in a row, three of them on screen, and the two arrows that
// slide the row by one. Every element glides to the place the carousel's position gives it.
class CartridgeMove : public Linked<Component, CartridgeMoveLinks> {
public:
    int32_t CartridgeSpeed = 1000;  // local units per second

    // The leftmost cartridge on screen, 1 to 3; kept for the whole run, across scene loads.
    static inline int32_t currCartridge = 1;

    static constexpr float kCartridgeY = 161;
    static constexpr float kCompanionY = -400;
    // Where a cartridge waits outside the row, either side.
    static constexpr float kParkX = 1500;

    void LArrowClicked();
    void RArrowClicked();
    void Update() override;

    // The x a cartridge (index 0 to 4) slides to at a carousel position (1 to 3).
    static float TargetX(int32_t position, int cartridge);

    static void ResetToInitial() { currCartridge = 1; }
    static Json Dump() { return Json{{"currCartridge", currCartridge}}; }

private:
    void ArrowsFollow();
};

}  // namespace mirello
