/*
 * Slides a row of five items to places looked up from one shared number, currCartridge. The arrow
 * handlers change that number by one and pass it to both animators; Update reads it every frame,
 * so a click in mid-slide simply redirects the items from where they are.
 */
#include "ui/worlds/CartridgeMove.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.hpp"
#include "platform/render/Animator.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mirello {
namespace {
// Straight towards the target by at most maxStep, never past it.
Vec2 MoveTowards(Vec2 from, Vec2 to, float maxStep) {
    float dx = to.x - from.x, dy = to.y - from.y;
    float distance = std::sqrt(dx * dx + dy * dy);
    // Returning the target itself matters: ParkedOutOfSight compares x with kParkX, and a near
    // miss would not count as parked.
    if (distance <= maxStep || distance == 0) return to;
    return {from.x + dx / distance * maxStep, from.y + dy / distance * maxStep};
}
}  // namespace

// Position 2 puts cartridge 2 at 0 and parks cartridges 0 and 4. Out-of-range arguments are
// clamped, so position 0 reads as 1.
float CartridgeMove::TargetX(int32_t position, int cartridge) {
    // ±kParkX parks a cartridge outside the view.
    static constexpr float kTargets[3][5] = {
        {-570, 0, 570, kParkX, kParkX},
        {-kParkX, -570, 0, 570, kParkX},
        {-kParkX, -kParkX, -570, 0, 570},
    };
    int row = std::clamp(position, 1, 3) - 1;
    return kTargets[row][std::clamp(cartridge, 0, 4)];
}

void CartridgeMove::ArrowsFollow() {
    leftArrow->SetInteger("currCart", currCartridge);
    rightArrow->SetInteger("currCart", currCartridge);
}

void CartridgeMove::LArrowClicked() {
    if (currCartridge < 2) return;
    --currCartridge;
    ArrowsFollow();
}

void CartridgeMove::RArrowClicked() {
    if (currCartridge > 2) return;
    ++currCartridge;
    ArrowsFollow();
}

void CartridgeMove::Update() {
    RectTransform* cartridges[5] = {frstC, scndC, thrdC, frthC, ffthC};
    RectTransform* companions[5] = {frstCR, scndCR, thrdCR, frthCR, ffthCR};
    // At speed 1000 a shift of 570 takes 0.57 s, and coming in from parking (1500 to 570) takes
    // 0.93 s.
    const float step = static_cast<float>(CartridgeSpeed) * Time::deltaTime();
    for (int i = 0; i < 5; ++i) {
        const float x = TargetX(currCartridge, i);
        // Anchored at the middle of their parent, the elements' anchored positions are their local ones.
        cartridges[i]->anchoredPosition = MoveTowards(cartridges[i]->anchoredPosition, {x, kCartridgeY}, step);
        companions[i]->anchoredPosition = MoveTowards(companions[i]->anchoredPosition, {x, kCompanionY}, step);
    }
}

}  // namespace mirello
