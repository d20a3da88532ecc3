/*
 * Assembles a tank from child objects and boxes that share one centre, 32 units from the tank's
 * anchor corner. The optional looks and the boat's trigger start disabled and wait for other code
 * to enable them, or to set the bool of their animator. Sorting orders stack the pictures: boat 9,
 * tank 10, switched looks 11.
 */
#include "scenes/TankParts.hpp"

#include "game/state/TankLayout.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace mirello::tank_parts {
namespace {
// Just inside the 64-unit footprint, so a bullet along the next lane passes by.
constexpr Vec2 kTankBox{60, 60};
// The boat's trigger reaches a cell beyond the tank on every side, so water ahead opens before the
// move test meets it.
constexpr Vec2 kBoatBox{128, 128};

BoxCollider* AddMovingBox(GameObject& o, Vec2 size) {
    auto* box = o.AddComponent<BoxCollider>();
    box->size = size;
    // The offset puts the box on the tank's centre: the 60-unit body covers x 2 to 62 and y -30 to
    // 30, the boat's 128-unit box x -32 to 96 and y -64 to 64.
    box->offset = kCentre.xy();
    box->moving = true;
    return box;
}

GameObject* AddCentredChild(GameObject& tank, const std::string& name) {
    GameObject* child = tank.CreateChild(name);
    child->transform().SetLocalPosition(kCentre);
    return child;
}
}  // namespace

void AddBody(GameObject& tank) { AddMovingBox(tank, kTankBox); }

GameObject* AddPicture(GameObject& tank, const std::string& name, const std::string& still, const std::string& treads,
                       Vec3 muzzle) {
    GameObject* picture = AddCentredChild(tank, name);
    picture->AddComponent<SpriteRenderer>(still)->sortingOrder = 10;
    // The tread animation starts off, so the still sprite shows until something enables it.
    picture->AddComponent<SpriteAnimator>(treads)->SetEnabled(false);
    // The muzzle is relative to the picture, which is already centred, so it is measured from the
    // tank's centre and not from its corner.
    picture->CreateChild("Gun")->transform().SetLocalPosition(muzzle);
    return picture;
}

GameObject* AddBoatCollider(GameObject& tank, const std::string& name) {
    // Not a centred child: AddMovingBox already applies the centre as an offset, and doing both
    // would put the box at x 64.
    GameObject* boat = tank.CreateChild(name);
    AddMovingBox(*boat, kBoatBox)->SetEnabled(false);
    return boat;
}

GameObject* AddBoatPicture(GameObject& tank, const std::string& sprite) {
    GameObject* picture = AddCentredChild(tank, tank::kPlayerBoatPictureName);
    auto* look = picture->AddComponent<SpriteRenderer>(sprite);
    look->sortingOrder = 9;
    look->SetEnabled(false);
    return picture;
}

GameObject* AddSwitchedLook(GameObject& tank, const std::string& name, const std::string& parameter,
                            const std::string& animation) {
    GameObject* o = AddCentredChild(tank, name);
    auto* picture = o->AddComponent<SpriteRenderer>(animation + "_0");
    picture->sortingOrder = 11;
    picture->SetEnabled(false);
    o->AddComponent<SpriteAnimator>(animation)->SetEnabled(false);
    auto* look = o->AddComponent<Animator>();
    look->AddBool(parameter);
    look->AddState(Animator::State::Named(parameter).If(parameter).Play(animation).Visible(true));
    // The fallback has no condition and stands after the conditional state, so a cleared bool
    // hides the picture.
    look->AddState(Animator::State::Named("Hidden").Visible(false));
    return o;
}

void FillTo(GameObject& tank, int index) {
    // With 3 children and index 5 this adds "Spare 3" and "Spare 4", and the next part becomes
    // child 5. It adds nothing once the count has reached the index, so call it before the layout
    // passes that place.
    for (int k = tank.childCount(); k < index; ++k) tank.CreateChild("Spare " + std::to_string(k));
}

}  // namespace mirello::tank_parts
