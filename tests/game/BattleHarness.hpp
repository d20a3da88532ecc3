#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "GameHarness.hpp"
#include "base/Tags.hpp"
#include "game/bonuses/BonusesManager.hpp"
#include "game/bonuses/BonusesTrigger.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/map/Map.hpp"
#include "game/player/Joystick.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/terrain/BaseManager.hpp"
#include "game/terrain/Wall.hpp"
#include "game/weapons/BulletController.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "scenes/BlockCatalogue.hpp"
#include "scenes/Bonuses.hpp"
#include "scenes/Bullets.hpp"
#include "scenes/EnemyTanks.hpp"

namespace mirello::testing {

// A level's battlefield without a level picture: an open 26 × 26 grid, the joystick, the keepers of
// the bonuses' effects, the level's watcher and the real player's tank.
class BattleTest : public GameTest {
protected:
    Joystick* stick = nullptr;
    GameObject* tank = nullptr;
    PlayerController* pc = nullptr;
    GameLevelProgress* progress = nullptr;
    GameObject* scoreScreen = nullptr;

    static constexpr Vec3 kTankAt{256, 320, 0};

    void SetUp() override {
        GameTest::SetUp();
        Map::map = Map::mapFPlayer = Grid(26, 26);
        Map::mapWidth = Map::mapHeight = 26;
        GameObject* o = GameObject::Create("Joystick");
        o->SetTag(tags::kJoystick);
        stick = WithStandIns(o->AddComponent<Joystick>());
        GameObject::Create("Base Manager")->AddComponent<BaseManager>();
        GameObject::Create("Bonuses Manager")->AddComponent<BonusesManager>();
        scoreScreen = GameObject::Create("Score Screen");
        scoreScreen->SetActive(false);
        progress = GameObject::Create("Level Progress")->AddComponent<GameLevelProgress>();
        // Plain objects stand in for the game scene's controls and screens; no video is ever ready.
        GameObject* offer = GameObject::Create("Extra Life Offer");
        offer->SetActive(false);
        progress->Wire({.ScreenScore = scoreScreen,
                        .PlayController = GameObject::Create("Controls"),
                        .GameOverSprite = GameObject::Create("Game Over Caption"),
                        .adsMenu = offer,
                        .menuBtn = GameObject::Create("Menu")->AddComponent<Button>(),
                        .pauseBtn = GameObject::Create("Pause")->AddComponent<Button>(),
                        .rewardReady = [] { return false; },
                        .showReward = [](std::function<void(bool)> done) { done(false); }});
        PlaceTank(kTankAt);
        Frames(1);
    }

    void PlaceTank(Vec3 at, Entrance entrance = Entrance::Skipped) {
        tank = GameTest::PlaceTank(at, entrance);
        pc = tank->GetComponent<PlayerController>();
    }

    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    Vec3 Centre(GameObject* t) const { return t->transform().position() + Vec3{32, 0, 0}; }

    // A bonus whose box lies on a tank's centre.
    static GameObject* BonusOn(int kind, Vec3 centre) {
        return BonusesManager::Place(BonusTemplates()[kind], centre - Vec3{0, 16, 0});
    }
    static BonusesTrigger* Trigger(GameObject* bonus) { return bonus->GetComponent<BonusesTrigger>(); }
    static bool Taken(GameObject* bonus) { return bonus->transform().position() == BonusesTrigger::kTakenPosition; }

    // The player drives right onto a bonus lying three cells ahead, as a person would with the stick.
    GameObject* DriveOnto(int kind) {
        GameObject* bonus = BonusOn(kind, Centre(tank) + Vec3{96, 0, 0});
        stick->inputVector = {1, 0, 0};
        for (int k = 0; k < 120 && !Taken(bonus); ++k) Frames(1);
        stick->inputVector = {};
        Frames(1);
        EXPECT_TRUE(Taken(bonus)) << "the tank never reached the bonus";
        return bonus;
    }

    // A released enemy whose own routines are stopped, so that it stands where it is put.
    AIMovement* Enemy(int kind, int32_t x, int32_t y) {
        GameObject* enemy = EnemyTankTemplates()[kind].Instantiate({kCellSize * x, kCellSize * y, 0});
        Frames(1);
        auto* m = enemy->GetComponent<AIMovement>();
        m->StopAllRoutines();
        m->invul = false;
        return m;
    }
    // An enemy takes a bonus laid under it.
    GameObject* EnemyTakes(AIMovement* enemy, int kind) {
        GameObject* bonus = BonusOn(kind, Centre(enemy->gameObject()));
        Frames(2);
        EXPECT_TRUE(Taken(bonus));
        return bonus;
    }

    // An enemy's bullet fired down at the player's tank from three cells above; it flies through the
    // trigger world until something ends it.
    GameObject* EnemyShotAtTank() {
        GameObject* bullet = BulletTemplate().Instantiate(Centre(tank) + Vec3{0, 96, 0}, 180);
        bullet->GetComponent<BulletController>()->AIOwner = true;
        for (int k = 0; k < 60 && bullet->activeSelf(); ++k) Frames(1);
        EXPECT_FALSE(bullet->activeSelf()) << "the bullet never reached the tank";
        return bullet;
    }

    // A block of the battlefield's catalogue in its cell, as the map build places it.
    static GameObject* Block(int32_t code, int32_t row, int32_t column) {
        static const auto catalogue = BattlefieldCatalogue();
        for (const auto& entry : catalogue) {
            if (entry->mapId != code) continue;
            GameObject* made = entry->prefab.Instantiate({kCellSize * column, kCellSize * row, 0});
            Map::map.Set(row, column, code);
            Map::mapFPlayer.Set(row, column, code);
            if (code == block::kBaseWall) BaseManager::baseTexture.emplace_back(made->GetComponent<Wall>());
            return made;
        }
        ADD_FAILURE() << "no block of code " << code;
        return nullptr;
    }
};

}  // namespace mirello::testing
