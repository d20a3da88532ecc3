/*
 * Checks that the player tank template keeps its parts at the child indices the game uses to reach
 * them. The one test instantiates the template, finds its release and weapon scripts, and runs a
 * table of index, description and predicate over the root's children. Several predicates compare a
 * child with what those two scripts point to, so a reordered child and a broken reference both
 * show up.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EngineHarness.hpp"
#include "game/player/ReleaseManager.hpp"
#include "game/state/TankLayout.hpp"
#include "game/weapons/WeaponController.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "scenes/PlayerTank.hpp"

namespace mirello {
using TankLayout = testing::EngineTest;

// The places the game reaches a tank's parts by hold the parts it expects there.
TEST_F(TankLayout, ThePlayerTankTemplateKeepsIt) {
    GameObject* root = PlayerTankTemplate().Instantiate(kPlayerStart);
    // Searched for among the children, while the weapon must be on the root itself.
    auto* release = root->GetComponentInChildren<ReleaseManager>();
    auto* weapon = root->GetComponent<WeaponController>();
    ASSERT_NE(release, nullptr);
    ASSERT_NE(weapon, nullptr);
    struct Case {
        int index;
        const char* what;
        std::function<bool(GameObject&)> holds;
    } cases[] = {
        {tank::kPicture, "the picture with the gun's muzzle",
         [&](GameObject& o) {
             // The gun is tested for null before its parent is read, and the picture must be its
             // direct parent.
             return o.GetComponent<SpriteRenderer>() && o.GetComponent<SpriteAnimator>() && weapon->gun &&
                    weapon->gun->gameObject()->parent() == &o;
         }},
        {tank::kPlayerShield, "the shield the entrance switches",
         [&](GameObject& o) {
             auto* look = o.GetComponent<Animator>();
             return release->shield == &o.transform() && look && look->HasParameter("shieldActive");
         }},
        {tank::kPlayerRelease, "the spawn twinkle with the entrance",
         [&](GameObject& o) { return release->gameObject() == &o && release->Player == root; }},
        {tank::kPlayerBoatCollider, "the boat's trigger, off while there is no boat",
         [](GameObject& o) {
             auto* c = o.GetComponent<BoxCollider>();
             return c && !c->enabled();
         }},
        {tank::kPlayerBoatPicture, "the boat picture, hidden while there is no boat",
         [](GameObject& o) {
             auto* r = o.GetComponent<SpriteRenderer>();
             return o.name == tank::kPlayerBoatPictureName && r && !r->enabled();
         }},
    };
    for (auto& c : cases) {
        GameObject* child = root->GetChild(c.index);
        // Stops the test here, since the predicate takes a reference; a failed predicate lets the
        // remaining cases run.
        ASSERT_NE(child, nullptr) << c.what;
        EXPECT_TRUE(c.holds(*child)) << c.index << ": " << c.what;
    }
    // Indices count from zero, so the last index plus one is the full count.
    EXPECT_EQ(root->childCount(), tank::kPlayerBoatPicture + 1) << "nothing after the boat picture";
}

}  // namespace mirello
