#include "scenes/PlayerTank.hpp"

#include <string>

#include "game/player/PlayerController.hpp"
#include "game/player/PlayerTrigger.hpp"
#include "game/player/ReleaseManager.hpp"
#include "game/state/Tags.hpp"
#include "game/state/TankLayout.hpp"
#include "game/weapons/WeaponController.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "scenes/Bullets.hpp"

namespace mirello {
namespace {
constexpr Vec3 kCentre{32, 0, 0};
// Just inside the 64-unit footprint, so a bullet along the next lane passes by.
constexpr Vec2 kTankBox{60, 60};
constexpr Vec3 kMuzzle{0, 30, 0};
// The boat's trigger reaches a cell beyond the tank on every side, so water ahead opens before the
// move test meets it.
constexpr Vec2 kBoatBox{128, 128};

// "isLevel1" to "isLevel4" pick the upgrade's picture; "isMoving" runs its treads.
void AddTankLook(GameObject& root, GameObject& picture) {
    auto* look = root.AddComponent<Animator>();
    look->target = &picture;
    look->AddBool("isMoving");
    for (int level = 4; level >= 1; --level) look->AddBool("isLevel" + std::to_string(level), level == 1);
    for (int level = 4; level >= 1; --level) {
        const std::string stem = "player_l" + std::to_string(level) + "_up";
        const std::string flag = "isLevel" + std::to_string(level);
        look->AddState(Animator::State::Named("Moving " + std::to_string(level)).If(flag).If("isMoving").Play(stem));
        look->AddState(Animator::State::Named("Still " + std::to_string(level)).If(flag).Still(stem + "_0"));
    }
}

// An animation that plays while its bool is set and hides otherwise.
void AddSwitchedLook(GameObject& o, const std::string& parameter, const std::string& animation) {
    auto* look = o.AddComponent<Animator>();
    look->AddBool(parameter);
    look->AddState(Animator::State::Named(parameter).If(parameter).Play(animation).Visible(true));
    look->AddState(Animator::State::Named("Hidden").Visible(false));
}
}  // namespace

Template PlayerTankTemplate() {
    return Template("PlayerTank", [](GameObject& root) {
        root.SetTag(tags::kPlayer);
        auto* body = root.AddComponent<BoxCollider>();
        body->size = kTankBox;
        body->offset = kCentre.xy();
        body->moving = true;

        GameObject* picture = root.CreateChild("TankSprite");
        picture->transform().SetLocalPosition(kCentre);
        picture->AddComponent<SpriteRenderer>("player_l1_up_0")->sortingOrder = 10;
        picture->AddComponent<SpriteAnimator>("player_l1_up")->SetEnabled(false);
        GameObject* gun = picture->CreateChild("Gun");
        gun->transform().SetLocalPosition(kMuzzle);

        GameObject* shield = root.CreateChild("Shield");
        shield->transform().SetLocalPosition(kCentre);
        auto* shieldLook = shield->AddComponent<SpriteRenderer>("shield_0");
        shieldLook->sortingOrder = 11;
        shieldLook->SetEnabled(false);
        shield->AddComponent<SpriteAnimator>("shield")->SetEnabled(false);
        AddSwitchedLook(*shield, "shieldActive", "shield");

        GameObject* twinkle = root.CreateChild("Release");
        twinkle->transform().SetLocalPosition(kCentre);
        auto* twinkleLook = twinkle->AddComponent<SpriteRenderer>("spawn_0");
        twinkleLook->sortingOrder = 11;
        twinkleLook->SetEnabled(false);
        twinkle->AddComponent<SpriteAnimator>("spawn")->SetEnabled(false);
        AddSwitchedLook(*twinkle, "Release", "spawn");
        auto* release = twinkle->AddComponent<ReleaseManager>();
        release->Player = &root;
        release->shield = &shield->transform();

        // Unused places, kept so the boat's two children stay where the game looks for them.
        for (int k = tank::kPlayerRelease + 1; k < tank::kPlayerBoatCollider; ++k)
            root.CreateChild("Spare " + std::to_string(k));

        GameObject* boat = root.CreateChild("Boat");
        auto* hull = boat->AddComponent<BoxCollider>();
        hull->size = kBoatBox;
        hull->offset = kCentre.xy();
        hull->moving = true;
        hull->SetEnabled(false);

        GameObject* boatPicture = root.CreateChild(tank::kPlayerBoatPictureName);
        boatPicture->transform().SetLocalPosition(kCentre);
        auto* boatLook = boatPicture->AddComponent<SpriteRenderer>("boat_up");
        boatLook->sortingOrder = 9;
        boatLook->SetEnabled(false);

        auto* weapon = root.AddComponent<WeaponController>();
        weapon->bulletTemplate = BulletTemplate();
        weapon->gun = &gun->transform();
        AddTankLook(root, *picture);
        root.AddComponent<PlayerController>();
        root.AddComponent<PlayerTrigger>()->RELEASETHEKRAKEN = release;
    });
}

}  // namespace mirello
