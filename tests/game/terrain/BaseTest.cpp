#include <gtest/gtest.h>

#include <vector>

#include "game/BattleHarness.hpp"
#include "game/terrain/BaseTrigger.hpp"
#include "game/terrain/WallCleanse.hpp"
#include "game/terrain/WallTrigger.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Animator.hpp"
#include "platform/ui/Button.hpp"

namespace mirello {
namespace {

class Base : public testing::BattleTest {
protected:
    std::vector<GameObject*> wall;
    GameObject* manager = nullptr;

    void SetUp() override {
        BattleTest::SetUp();
        wall.clear();
        // A base on columns 12-13 of rows 0-1, walled on three sides as the levels have it.
        for (int row = 0; row <= 1; ++row)
            for (int column = 12; column <= 13; ++column) Block(block::kBase, row, column);
        for (auto [row, column] : {std::pair{0, 11}, {1, 11}, {2, 11}, {2, 12}, {2, 13}, {2, 14}, {1, 14}, {0, 14}})
            wall.push_back(Block(block::kBaseWall, row, column));
        manager = GameObject::Find("Base Manager");
        manager->CreateChild("Fence Glow");
        Frames(1);
    }

    enum class Look { Brick, Steel, Gone };
    // The wall as a whole: every block the same, its cells holding 5 while it stands and 0 while not.
    Look WallLook() const {
        int steel = 0, brick = 0, gone = 0;
        for (GameObject* block : wall) {
            const int32_t code =
                Map::map.At(CellOf(block->transform().position().y), CellOf(block->transform().position().x));
            if (!block->activeSelf()) {
                EXPECT_EQ(code, 0);
                ++gone;
                continue;
            }
            EXPECT_EQ(code, block::kBaseWall);
            (block->GetComponent<Wall>()->isInvulnarable ? steel : brick)++;
        }
        const int n = static_cast<int>(wall.size());
        EXPECT_TRUE(steel == n || brick == n || gone == n)
            << steel << " steel, " << brick << " brick, " << gone << " gone";
        return gone == n ? Look::Gone : steel == n ? Look::Steel : Look::Brick;
    }
    bool ChildrenShown() const { return manager->GetChild(0)->activeSelf(); }

    // The wall's look at the given seconds after a pickup (checked in order, each a quarter second
    // inside its phase).
    void ExpectTimeline(const std::vector<std::pair<double, Look>>& timeline) {
        double now = 0;
        for (auto [at, look] : timeline) {
            Seconds(at - now);
            now = at;
            EXPECT_EQ(WallLook(), look) << "at " << at << " s";
        }
    }
};

TEST_F(Base, ThePlayersBaseDefenceTurnsTheWallToSteelForSeventeenSecondsThenItBlinks) {
    // A piece knocked out before comes back with the steel.
    wall[0]->GetChild(0)->SetActive(false);
    wall[0]->GetComponent<WallCleanse>()->wallsAlive = 3;
    DriveOnto(static_cast<int>(BonusesTrigger::Types::Base_Defense));
    EXPECT_TRUE(wall[0]->GetChild(0)->activeSelf());
    EXPECT_EQ(wall[0]->GetComponent<WallCleanse>()->wallsAlive, 4);
    EXPECT_TRUE(ChildrenShown());
    // The pickup came a frame or two before this point.
    ExpectTimeline({{0.25, Look::Steel},
                    {16.5, Look::Steel},
                    {17.1, Look::Brick},
                    {17.6, Look::Steel},
                    {18.1, Look::Brick},
                    {18.6, Look::Steel},
                    {19.1, Look::Brick},
                    {19.6, Look::Steel},
                    {20.1, Look::Brick},
                    {25, Look::Brick}});
}

TEST_F(Base, AnEnemysBaseDefenceTearsTheWallDownForFiveSecondsThenItBlinksBack) {
    AIMovement* enemy = Enemy(0, 4, 20);
    EnemyTakes(enemy, static_cast<int>(BonusesTrigger::Types::Base_Defense));
    EXPECT_FALSE(ChildrenShown());
    ExpectTimeline({{0.25, Look::Gone},
                    {4.75, Look::Gone},
                    {5.2, Look::Brick},
                    {5.7, Look::Gone},
                    {6.2, Look::Brick},
                    {10, Look::Brick}});
    EXPECT_TRUE(ChildrenShown());
}

// Steel stops bullets with the steel sound; the player's own bullet on the base ends the game.
// A second base defence taken by the player while an earlier one still runs: the wall is steel for
// the second's full time and blinks at its end, whoever took the first and whatever it was doing.
TEST_F(Base, ASecondBaseDefenceOwnsTheWallForItsFullTime) {
    const int kind = static_cast<int>(BonusesTrigger::Types::Base_Defense);
    struct Case {
        const char* name;
        bool firstByEnemy;
        double secondAfter;  // seconds after the first pickup
        Look before;         // the wall just before the second
    } cases[] = {
        {"the player's first, blinking", false, 17.3, Look::Brick},
        {"the player's first, still steel", false, 8, Look::Steel},
        {"an enemy's first, the wall torn down", true, 2, Look::Gone},
        {"an enemy's first, blinking back", true, 5.2, Look::Brick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) Fresh();
        if (c.firstByEnemy)
            EnemyTakes(Enemy(0, 4, 20), kind);
        else
            DriveOnto(kind);
        Seconds(c.secondAfter);
        ASSERT_EQ(WallLook(), c.before);
        // Back the way it came, onto the second.
        GameObject* second = BonusOn(kind, Centre(tank) - Vec3{96, 0, 0});
        stick->inputVector = {-1, 0, 0};
        for (int k = 0; k < 120 && !Taken(second); ++k) Frames(1);
        stick->inputVector = {};
        Frames(1);
        ASSERT_TRUE(Taken(second));
        ExpectTimeline({{0.25, Look::Steel},
                        {3, Look::Steel},
                        {6, Look::Steel},
                        {12.5, Look::Steel},
                        {16.5, Look::Steel},
                        {17.1, Look::Brick},
                        {17.6, Look::Steel},
                        {20.1, Look::Brick},
                        {25, Look::Brick}});
        EXPECT_TRUE(ChildrenShown());
    }
}

TEST_F(Base, TheBaseFallsToThePlayersOwnBulletAndNoExtraLifeIsOffered) {
    auto* menu = GameObject::Create("Menu")->AddComponent<Button>();
    progress->menuBtn = menu;
    progress->rewardReady = [] { return true; };
    GameLevelProgress::adsCount = 3;
    GameObject* bullet = BulletTemplate().Instantiate({416, 160, 0}, 180);  // above the base's centre
    bullet->GetComponent<BulletController>()->playerOwner = true;
    // Through the top wall first: two brick pieces, then the next two, then the base.
    for (int k = 0; k < 240 && GameLevelProgress::playerLifes != -1; ++k) {
        if (!bullet->activeSelf()) {
            bullet->transform().SetPosition({416, 160, 0});
            bullet->SetActive(true);
        }
        Frames(1);
    }
    ASSERT_EQ(GameLevelProgress::playerLifes, -1);
    EXPECT_FALSE(menu->interactable);
    for (BaseTrigger* quarter : FindObjectsOfType<BaseTrigger>())
        EXPECT_TRUE(quarter->gameObject()->GetComponent<Animator>()->GetBool("IsDestroyed"));
    Frames(2);
    EXPECT_TRUE(GameLevelProgress::gameOverState);
    EXPECT_EQ(GameLevelProgress::currWorld, std::optional<std::string>("0"));
    EXPECT_EQ(Time::timeScale(), 1) << "no offer stopped the game";
}

TEST_F(Base, ASteelWallStopsEnemyBulletsAndItsBrickPhasesLosePiecesThatComeBack) {
    DriveOnto(static_cast<int>(BonusesTrigger::Types::Base_Defense));
    auto shoot = [&] {
        GameObject* bullet = BulletTemplate().Instantiate({416, 160, 0}, 180);
        bullet->GetComponent<BulletController>()->AIOwner = true;
        Seconds(0.3);
    };
    shoot();
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(wall[3]->GetChild(k)->activeSelf() && wall[4]->GetChild(k)->activeSelf());
    EXPECT_EQ(GameLevelProgress::playerLifes, 3);
    Seconds(17.1 - 0.3);  // the first brick phase of the blinking
    ASSERT_EQ(WallLook(), Look::Brick);
    shoot();
    int knocked = 0;
    for (int k = 0; k < 4; ++k) knocked += !wall[3]->GetChild(k)->activeSelf() + !wall[4]->GetChild(k)->activeSelf();
    EXPECT_GT(knocked, 0);
    Seconds(0.5);  // steel again
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(wall[3]->GetChild(k)->activeSelf() && wall[4]->GetChild(k)->activeSelf());
}

}  // namespace
}  // namespace mirello
