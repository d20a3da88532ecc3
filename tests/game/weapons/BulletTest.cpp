/*
 * Checks how a bullet flies, what each thing it meets does to it and when it ends. Many tests call
 * the trigger's enter and stay handlers directly with a collider parked far away, so physics adds
 * no contacts of its own; the flight, head-on, bonus and camera tests run real steps instead.
 * Results are read from the bullet's active flag, the static count of the player's bullets in
 * flight and the name of the explosion left behind. That count and the tank level outlive a test,
 * so they are set before use.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/StoredKeys.hpp"
#include "base/Tags.hpp"
#include "game/GameHarness.hpp"
#include "game/bonuses/KorablikBonus.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/TankLayout.hpp"
#include "game/terrain/WallTrigger.hpp"
#include "game/weapons/BulletController.hpp"
#include "game/weapons/BulletTrigger.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/storage/Settings.hpp"
#include "scenes/Bullets.hpp"
#include "scenes/PlayerTank.hpp"

namespace mirello {
namespace {
using testing::GameTest;

constexpr double kStep = 0.02;
// Bullets start at the origin unless a test says otherwise and move 9.6 units a step, so nothing
// parked here is reached by accident.
const Vec3 kFarAway{5000, 5000, 0};

// Which of the bullet's three explosion templates was spawned, or none.
enum class Blast { None, Small, Wall, Player };
enum class Owner { Player, Enemy };

// Fixture that builds bullets with recognisable explosions, builds the things they can meet, and
// counts the explosions afterwards.
class BulletTest : public GameTest {
protected:
    // The real bullet, with explosions that only say which one they are.
    GameObject* Bullet(Owner owner, Vec3 at = {}, float rotation = 0) {
        GameObject* b = BulletTemplate().Instantiate(at, rotation);
        auto* c = b->GetComponent<BulletController>();
        // Exactly one owner flag is set; the same contact can end a player's bullet and let an
        // enemy's pass.
        c->playerOwner = owner == Owner::Player;
        c->AIOwner = owner == Owner::Enemy;
        auto* t = b->GetComponent<BulletTrigger>();
        // The empty builders add nothing that would remove the blast by itself, so it stays in the
        // scene to be counted by name.
        t->blowforBullet = Template("small blast", [](GameObject&) {});
        t->wallBlow = Template("wall blast", [](GameObject&) {});
        t->blowPlayer = Template("player blast", [](GameObject&) {});
        return b;
    }

    // Something a bullet can meet, kept out of the bullet's way so only the call under test touches it.
    BoxCollider* Thing(const std::string& tag, bool invul = false, bool steel = false) {
        // With no tag given, the object gets a name but stays untagged, which is how the tables
        // stand in for a border or the base.
        GameObject* o = GameObject::Create(tag.empty() ? "border" : tag);
        if (!tag.empty()) o->SetTag(tag);
        o->transform().SetPosition(kFarAway);
        auto* box = o->AddComponent<BoxCollider>();
        // The shield and steel flags matter just for the player and wall tags; for other tags they
        // are ignored and no such component is added.
        if (tag == tags::kPlayer) o->AddComponent<PlayerController>()->invul = invul;
        if (tag == tags::kWall) o->AddComponent<WallTrigger>()->isInvulnarable = steel;
        return box;
    }

    // A destroyed object can stay in the engine's list until a frame clears it, so those already
    // marked are skipped.
    int Blasts(const std::string& name) const {
        int n = 0;
        for (auto& o : engine.objects())
            if (o->name == name && !o->destroyRequested()) ++n;
        return n;
    }
    // Two explosions from one contact count as a failure, though the first match in the order
    // small, wall, player is still returned.
    Blast OnlyBlast() const {
        int small = Blasts("small blast"), wall = Blasts("wall blast"), player = Blasts("player blast");
        if (small + wall + player > 1) ADD_FAILURE() << "more than one explosion";
        return small ? Blast::Small : wall ? Blast::Wall : player ? Blast::Player : Blast::None;
    }
};

// One row of the contact tables. Ending and counting are separate: over a bonus the count drops
// while the bullet flies on, and an enemy's bullet can end without touching the count.
struct Outcome {
    const char* what;
    std::string tag;
    Owner owner;
    bool invul, steel;
    bool activeNow;    // right after the contact
    bool activeAfter;  // once the frame is over
    Blast blast;
    bool counted;  // the player's bullets in flight dropped by one
};

}  // namespace

class BulletContact : public BulletTest {
protected:
    // Plays one row by calling the handler itself, checks the immediate effects, then runs a frame
    // and checks whether the bullet has ended.
    void Run(const Outcome& c, bool stay) {
        SCOPED_TRACE(std::string(stay ? "stay: " : "begin: ") + c.what);
        GameObject* bullet = Bullet(c.owner);
        BoxCollider* other = Thing(c.tag, c.invul, c.steel);
        // Starting from 2 leaves room to see a double count, which would give 0 instead of 1. It
        // is set after the bullet is made, so making it cannot disturb the number.
        BulletController::BulletsFromPlayer = 2;
        auto* trigger = bullet->GetComponent<BulletTrigger>();
        if (stay)
            trigger->OnTriggerStay(*other);
        else
            trigger->OnTriggerEnter(*other);
        EXPECT_EQ(bullet->activeSelf(), c.activeNow);
        EXPECT_EQ(BulletController::BulletsFromPlayer, c.counted ? 1 : 2);
        EXPECT_EQ(OnlyBlast(), c.blast);
        // Some contacts leave the bullet active until the frame is over, while the count and the
        // explosion must already be right before it.
        Frames(1, kStep);
        EXPECT_EQ(bullet->activeSelf(), c.activeAfter);
        // Clears the blasts along with everything else, otherwise the next row would find this
        // row's explosion too.
        for (auto& o : engine.objects()) Destroy(o.get());
        Frames(1, kStep);
    }
};

// On first contact just the meeting of two bullets switches the bullet off at once; other hits
// that end it wait for the end of the frame. A shielded player has no effect yet, since the shield
// is dealt with while the contact lasts.
TEST_F(BulletContact, WhenAContactBegins) {
    const Outcome cases[] = {
        {"two bullets meet", tags::kBullet, Owner::Player, false, false, false, false, Blast::None, true},
        {"an enemy's bullet meets a bullet", tags::kBullet, Owner::Enemy, false, false, false, false, Blast::None,
         false},
        {"over a bonus", tags::kBonus, Owner::Player, false, false, true, true, Blast::None, true},
        {"over water", tags::kWater, Owner::Player, false, false, true, true, Blast::None, false},
        {"through forest", tags::kWood, Owner::Player, false, false, true, true, Blast::None, false},
        {"enemy bullet through an enemy", tags::kEnemy, Owner::Enemy, false, false, true, true, Blast::None, false},
        {"player's bullet on an enemy", tags::kEnemy, Owner::Player, false, false, true, false, Blast::Small, true},
        {"enemy bullet on the player", tags::kPlayer, Owner::Enemy, false, false, true, false, Blast::Player, false},
        {"enemy bullet on the shielded player", tags::kPlayer, Owner::Enemy, true, false, true, true, Blast::None,
         false},
        {"player's bullet over its own tank", tags::kPlayer, Owner::Player, false, false, true, true, Blast::None,
         false},
        {"brick", tags::kWall, Owner::Player, false, false, true, false, Blast::Wall, true},
        {"steel", tags::kWall, Owner::Player, false, true, true, false, Blast::Small, true},
        {"a border or the base", "", Owner::Player, false, false, true, false, Blast::Small, true},
    };
    for (const Outcome& c : cases) Run(c, false);
}

// Unlike the first contact, an enemy, steel, a border or the base now ends the bullet at once.
// Brick and an unshielded player still leave it active until the frame is over.
TEST_F(BulletContact, WhileAContactLasts) {
    const Outcome cases[] = {
        {"two bullets meet", tags::kBullet, Owner::Player, false, false, false, false, Blast::None, true},
        {"over a bonus", tags::kBonus, Owner::Player, false, false, true, true, Blast::None, true},
        {"over water", tags::kWater, Owner::Player, false, false, true, true, Blast::None, false},
        {"through forest without the pistol", tags::kWood, Owner::Player, false, false, true, true, Blast::None, false},
        {"enemy bullet through an enemy", tags::kEnemy, Owner::Enemy, false, false, true, true, Blast::None, false},
        {"player's bullet on an enemy", tags::kEnemy, Owner::Player, false, false, false, false, Blast::Small, true},
        {"enemy bullet on the player", tags::kPlayer, Owner::Enemy, false, false, true, false, Blast::Player, false},
        // The shield holds; the bullet goes at once with a small explosion.
        {"enemy bullet on the shielded player", tags::kPlayer, Owner::Enemy, true, false, false, false, Blast::Small,
         false},
        {"player's bullet over its shielded tank", tags::kPlayer, Owner::Player, true, false, true, true, Blast::None,
         false},
        {"player's bullet over its own tank", tags::kPlayer, Owner::Player, false, false, true, true, Blast::None,
         false},
        {"brick", tags::kWall, Owner::Player, false, false, true, false, Blast::Wall, true},
        {"steel", tags::kWall, Owner::Player, false, true, false, false, Blast::Small, true},
        {"a border or the base", "", Owner::Player, false, false, false, false, Blast::Small, true},
    };
    for (const Outcome& c : cases) Run(c, true);
}

// Uses one thing that would lower the count and one that would leave a small explosion, so either
// handler path running would show.
TEST_F(BulletTest, ContactsOfAnInactiveBulletAreIgnored) {
    GameObject* bullet = Bullet(Owner::Player);
    bullet->SetActive(false);
    // Set after the bullet is switched off, so that switching it off cannot alter the starting
    // number.
    BulletController::BulletsFromPlayer = 1;
    bullet->GetComponent<BulletTrigger>()->OnTriggerEnter(*Thing(tags::kBonus));
    bullet->GetComponent<BulletTrigger>()->OnTriggerEnter(*Thing(""));
    EXPECT_EQ(BulletController::BulletsFromPlayer, 1);
    EXPECT_EQ(OnlyBlast(), Blast::None);
}

// One enemy hit costs one protection. With a boat, level 4 and the shield both survive and the
// boat goes; without one, the tank drops to level 3 and loses the shield.
TEST_F(BulletTest, AShieldedLevelFourTankGivesUpItsLevelOrItsBoat) {
    struct Case {
        const char* what;
        bool boat;
        int levelAfter;
        bool invulAfter;
        bool boatShownAfter;
    } cases[] = {
        {"without a boat: the pistol level goes", false, 3, false, false},
        {"with a boat: the boat goes first", true, 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Level and stored boat are set before the tank is made and given one frame to show on it.
        // The assertions below confirm that they did before the hit is tried.
        GameLevelProgress::playerTankLevel = 4;
        Settings::SetInt(keys::kKorablik, c.boat ? 1 : 0);
        GameObject* tank = PlayerTankTemplate().Instantiate(kFarAway);
        Frames(1, kStep);
        auto* player = tank->GetComponent<PlayerController>();
        player->invul = true;
        ASSERT_TRUE(tank->GetComponent<Animator>()->GetBool("isLevel4"));
        ASSERT_EQ(tank->GetChild(tank::kPlayerBoatPicture)->GetComponent<SpriteRenderer>()->enabled(), c.boat);

        GameObject* bullet = Bullet(Owner::Enemy);
        // The lasting contact is called because a first contact with a shielded player changes
        // nothing.
        bullet->GetComponent<BulletTrigger>()->OnTriggerStay(*tank->GetComponent<BoxCollider>());
        EXPECT_FALSE(bullet->activeSelf());
        EXPECT_EQ(GameLevelProgress::playerTankLevel, c.levelAfter);
        EXPECT_EQ(player->invul, c.invulAfter);
        EXPECT_EQ(tank->GetComponent<Animator>()->GetBool("isLevel4"), c.levelAfter == 4);
        EXPECT_EQ(tank->GetComponent<Animator>()->GetBool("isLevel3"), c.levelAfter == 3);
        EXPECT_EQ(tank->GetChild(tank::kPlayerBoatPicture)->GetComponent<SpriteRenderer>()->enabled(),
                  c.boatShownAfter);
        // The boat's collider has to be off in both rows, and the stored boat back at 0, so the
        // loss also holds for whatever reads the setting later.
        EXPECT_FALSE(tank->GetChild(tank::kPlayerBoatCollider)->GetComponent<BoxCollider>()->enabled());
        EXPECT_EQ(Settings::GetInt(keys::kKorablik), 0);
        EXPECT_EQ(OnlyBlast(), Blast::Small);
        for (auto& o : engine.objects()) Destroy(o.get());
        Frames(1, kStep);
    }
}

// Runs the same hit through both handlers, because the boat must be lost whichever of them sees
// the enemy first.
TEST_F(BulletTest, APlayersBulletTakesAnEnemysBoatFirst) {
    for (bool stay : {false, true}) {
        SCOPED_TRACE(stay ? "while touching" : "on first touch");
        GameObject* enemy = GameObject::Create("enemy");
        enemy->SetTag(tags::kEnemy);
        enemy->transform().SetPosition(kFarAway);
        auto* body = enemy->AddComponent<BoxCollider>();
        // The trigger is handed just the enemy's body collider and has to reach the boat and its
        // picture from there, so keep these children and their order: picture, boat, boat picture.
        enemy->CreateChild("picture");
        GameObject* hullObject = enemy->CreateChild("boat");
        auto* hull = hullObject->AddComponent<BoxCollider>();
        auto* boat = hullObject->AddComponent<KorablikBonus>();
        boat->korablikEnemyOn = true;
        auto* boatPicture = enemy->CreateChild("boat picture")->AddComponent<SpriteRenderer>("boat_up");
        GameObject* bullet = Bullet(Owner::Player);
        auto* trigger = bullet->GetComponent<BulletTrigger>();
        if (stay)
            trigger->OnTriggerStay(*body);
        else
            trigger->OnTriggerEnter(*body);
        // Without a boat, a first contact leaves the bullet active until the frame ends; with one,
        // it is gone before any frame has run.
        EXPECT_FALSE(bullet->activeSelf()) << "the boat soaks up the bullet at once";
        EXPECT_FALSE(boat->korablikEnemyOn);
        EXPECT_FALSE(hull->enabled());
        EXPECT_FALSE(boatPicture->enabled());
        EXPECT_EQ(OnlyBlast(), Blast::Small);
        for (auto& o : engine.objects()) Destroy(o.get());
        Frames(1, kStep);
    }
}

// Rotation turns anticlockwise from up, so 90 flies left and 270 right. Three steps show that the
// pace is even: at rotation 0, y goes from 400 to 428.8.
TEST_F(BulletTest, FliesAlongItsFacingAtEightTimesItsSpeed) {
    struct Case {
        float rotation;
        Vec3 perStep;
    } cases[] = {
        {0, {0, 9.6f, 0}},  // 60 × 8 × 0.02
        {90, {-9.6f, 0, 0}},
        {180, {0, -9.6f, 0}},
        {270, {9.6f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        GameObject* b = Bullet(Owner::Player, {400, 400, 0}, c.rotation);
        Frames(3, kStep);
        Vec3 p = b->transform().position();
        EXPECT_NEAR(p.x, 400 + 3 * c.perStep.x, 1e-3);
        EXPECT_NEAR(p.y, 400 + 3 * c.perStep.y, 1e-3);
        Destroy(b);
    }
    GameObject* fast = Bullet(Owner::Player, {0, 0, 0}, 0);
    // Changed after the bullet is made, the speed still applies to the next step: 80 × 8 × 0.02 =
    // 12.8.
    fast->GetComponent<BulletController>()->bulletSpeed = 80;
    Frames(1, kStep);
    EXPECT_NEAR(fast->transform().position().y, 12.8f, 1e-3);
}

TEST_F(BulletTest, BulletsMeetingHeadOnBothVanishWithoutExplosions) {
    // Every gap and speed: fast bullets must not slip through each other between two steps.
    for (float speed : {60.0f, 80.0f})
        for (float gap = 20; gap < 60; gap += 1.7f) {
            SCOPED_TRACE(::testing::Message() << "speed " << speed << ", gap " << gap);
            GameObject* mine = Bullet(Owner::Player, {100, 100, 0}, 0);
            // The enemy's bullet starts above and faces down, so the gap closes by two steps'
            // worth at a time: 19.2 units at speed 60 and 25.6 at 80.
            GameObject* theirs = Bullet(Owner::Enemy, {100, 100 + gap, 0}, 180);
            mine->GetComponent<BulletController>()->bulletSpeed = speed;
            theirs->GetComponent<BulletController>()->bulletSpeed = speed;
            // Two bullets vanish but one belongs to the player, so the count must fall from 1 to 0
            // for that one.
            BulletController::BulletsFromPlayer = 1;
            // Four steps close 76.8 units at the lower speed, more than the widest gap tried,
            // which is about 59.
            Frames(4, kStep);
            EXPECT_FALSE(mine->activeSelf());
            EXPECT_FALSE(theirs->activeSelf());
            EXPECT_EQ(BulletController::BulletsFromPlayer, 0);
            EXPECT_EQ(OnlyBlast(), Blast::None);
            Destroy(mine);
            Destroy(theirs);
            Frames(1, kStep);
        }
}

// The bonus covers y from 124 to 156, and the bullet's centre is inside it after steps three, four
// and five. With a start of 2, that is enough to take the count below 0 if nothing held it there.
TEST_F(BulletTest, PassingOverABonusCountsTheBulletButItFliesOn) {
    GameObject* bonus = GameObject::Create("bonus");
    bonus->SetTag(tags::kBonus);
    bonus->transform().SetPosition({100, 140, 0});
    bonus->AddComponent<BoxCollider>()->SetSize({32, 32});
    GameObject* bullet = Bullet(Owner::Player, {100, 100, 0}, 0);
    BulletController::BulletsFromPlayer = 2;
    // Twelve steps of 9.6 carry the bullet to about 215, well clear of the bonus, so it is seen to
    // survive the whole crossing.
    Frames(12, kStep);
    EXPECT_TRUE(bullet->activeSelf());
    EXPECT_GT(bullet->transform().position().y, 160);
    // Counted once on entering and again every step over it, never below 0.
    EXPECT_EQ(BulletController::BulletsFromPlayer, 0);
}

TEST_F(BulletTest, ABulletOutOfEveryCamerasViewEnds) {
    GameObject* eye = GameObject::Create("camera");
    eye->transform().SetPosition({0, 0, 0});
    auto* camera = eye->AddComponent<Camera>();
    camera->orthographicSize = 50;
    Rect seen = camera->worldRect();
    // Starts 12 units under the top edge of the view. The first step leaves it 2.4 below the edge,
    // the second puts it 7.2 above, so it must end on the second. Taking the edge from worldRect
    // keeps this true if the camera's size changes.
    GameObject* bullet = Bullet(Owner::Player, {0, seen.y + seen.height - 12, 0}, 0);
    BulletController::BulletsFromPlayer = 1;
    Frames(1, kStep);
    EXPECT_TRUE(bullet->activeSelf());
    Frames(1, kStep);
    EXPECT_FALSE(bullet->activeSelf());
    // Leaving the view also takes the bullet off the player's count, just as a hit does.
    EXPECT_EQ(BulletController::BulletsFromPlayer, 0);
}

}  // namespace mirello
