/*
 * Describes the player's tank as a template: a tagged root with its body, then the child objects
 * for picture, shield, release twinkle and boat, and last the components that drive them. The
 * parts are wired to each other as they are made, so a part must exist before the one that links
 * to it. The order of the children matters as well, since other code finds them by their places in
 * TankLayout.hpp.
 */
#include "scenes/PlayerTank.hpp"

#include <string>

#include "base/Tags.hpp"
#include "game/bonuses/KorablikBonus.hpp"
#include "game/bonuses/PistoletBonus.hpp"
#include "game/bonuses/ShieldActivate.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerTrigger.hpp"
#include "game/player/ReleaseManager.hpp"
#include "game/state/TankLayout.hpp"
#include "game/weapons/WeaponController.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "scenes/Bullets.hpp"
#include "scenes/TankParts.hpp"

namespace mirello {
namespace {
constexpr Vec3 kMuzzle{0, 30, 0};

// "isLevel1" to "isLevel4" pick the upgrade's picture; "isMoving" runs its treads.
void AddTankLook(GameObject& root, GameObject& picture) {
    auto* look = root.AddComponent<Animator>();
    look->target = &picture;
    look->AddBool("isMoving");
    // Level 1 is the one flag added as true, so a fresh tank shows the first upgrade's picture.
    for (int level = 4; level >= 1; --level) look->AddBool("isLevel" + std::to_string(level), level == 1);
    for (int level = 4; level >= 1; --level) {
        const std::string stem = "player_l" + std::to_string(level) + "_up";
        const std::string flag = "isLevel" + std::to_string(level);
        // The still state tests the level alone, so it also fits a moving tank; the moving state
        // is added ahead of it. Level 2 plays "player_l2_up" and rests on "player_l2_up_0".
        look->AddState(Animator::State::Named("Moving " + std::to_string(level)).If(flag).If("isMoving").Play(stem));
        look->AddState(Animator::State::Named("Still " + std::to_string(level)).If(flag).Still(stem + "_0"));
    }
}

}  // namespace

Template PlayerTankTemplate() {
    return Template("PlayerTank", [](GameObject& root) {
        root.SetTag(tags::kPlayer);
        tank_parts::AddBody(root);
        GameObject* picture = tank_parts::AddPicture(root, "TankSprite", "player_l1_up_0", "player_l1_up", kMuzzle);
        // The muzzle is the picture's first child; a child put before it would become the gun.
        GameObject* gun = picture->GetChild(0);
        GameObject* shield = tank_parts::AddSwitchedLook(root, "Shield", "shieldActive", "shield");
        GameObject* twinkle = tank_parts::AddSwitchedLook(root, "Release", "Release", "spawn");
        auto* release = twinkle->AddComponent<ReleaseManager>();
        // This needs the shield's transform, so the shield is made before the twinkle.
        release->Wire({.Player = &root, .shield = &shield->transform()});
        // The boat collider follows directly; a child added in between would move it from its
        // place in the layout.
        tank_parts::FillTo(root, tank::kPlayerBoatCollider);
        shield->AddComponent<ShieldActivate>();
        auto* boat = tank_parts::AddBoatCollider(root, "Boat")->AddComponent<KorablikBonus>();
        boat->Wire({.KBS = tank_parts::AddBoatPicture(root, "boat_up")->GetComponent<SpriteRenderer>()});

        auto* weapon = root.AddComponent<WeaponController>();
        weapon->Wire({.bulletTemplate = BulletTemplate(), .gun = &gun->transform()});
        AddTankLook(root, *picture);
        root.AddComponent<PlayerController>();
        root.AddComponent<PistoletBonus>();
        auto* damage = root.AddComponent<PlayerTrigger>();
        // The trigger shares the release manager made above with the twinkle.
        damage->Wire({.blow = PlayerBlowTemplate(), .RELEASETHEKRAKEN = release});
    });
}

}  // namespace mirello
