/*
 * Tests how a level ends: by the last enemy falling, by a lost game, or by a loss that a rewarded
 * video turns into one more life. The tests set the static counters of GameLevelProgress or call
 * its methods, run frames, and then read the counters, the screens and the level's lists. Frame
 * counts stand in for time at sixty to the second, so many checks come in pairs, one just before a
 * wait runs out and one just after. The first fixture has no video to offer, and the second
 * derives from it and swaps in a video whose answer the test gives by hand.
 */
#include <gtest/gtest.h>

#include "base/Tags.hpp"
#include "game/GameHarness.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/enemies/SpawnManager.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerTrigger.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/InterfaceAI.hpp"
#include "game/terrain/BaseManager.hpp"
#include "game/terrain/Wall.hpp"
#include "game/terrain/WallTrigger.hpp"
#include "game/weapons/BulletController.hpp"
#include "game/weapons/WeaponController.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/ui/Button.hpp"
#include "scenes/Bullets.hpp"
#include "scenes/PlayerTank.hpp"

namespace mirello {
using testing::GameTest;

class LevelLifecycle : public GameTest {
protected:
    GameLevelProgress* progress = nullptr;
    GameObject* score = nullptr;
    GameObject* controls = nullptr;
    Button* menu = nullptr;
    Button* pause = nullptr;
    GameObject* offer = nullptr;
    // Held as Ref because the tests ask whether these objects still exist: a Ref reads false once
    // its object is destroyed, even though the fixture still holds it.
    Ref<GameObject> block, icon;

    void SetUp() override {
        GameTest::SetUp();
        score = GameObject::Create("Score Screen");
        // Starts hidden, so that finding it active later shows that the end of the level brought
        // it up.
        score->SetActive(false);
        controls = GameObject::Create("Controls");
        menu = GameObject::Create("Menu")->AddComponent<Button>();
        pause = GameObject::Create("Pause")->AddComponent<Button>();
        progress = GameObject::Create("Level Progress")->AddComponent<GameLevelProgress>();
        offer = GameObject::Create("Extra Life Offer");
        offer->SetActive(false);
        // Plain objects stand in for the game scene's controls and screens; no video is ever ready.
        progress->Wire({.ScreenScore = score,
                        .PlayController = controls,
                        .GameOverSprite = GameObject::Create("Game Over Caption"),
                        .adsMenu = offer,
                        .menuBtn = menu,
                        .pauseBtn = pause,
                        .rewardReady = [] { return false; },
                        .showReward = [](std::function<void(bool)> done) { done(false); }});
        block = GameObject::Create("brick");
        Map::allObject.emplace_back(block.get());
        icon = GameObject::Create("icon");
        InterfaceAI::InterfaceAIList.emplace_back(icon.get());
        // A world other than "0" lets the tests tell a lost game, which sets the world to "0",
        // from a cleared level, which leaves it at "3".
        GameLevelProgress::currWorld = "3";
        // Zeroed before the first frame, so the 3 that the tests read afterwards can only come
        // from the scene start that this frame runs.
        GameLevelProgress::adsCount = 0;
        Frames(1);
    }
};

TEST_F(LevelLifecycle, TheLastEnemyClearsTheLevelAndTwoSecondsLaterTheScoreScreenComes) {
    EXPECT_EQ(GameLevelProgress::adsCount, 3) << "a scene start gives the extra-life offers back";
    Frames(30);
    EXPECT_FALSE(GameLevelProgress::gameOverState);
    // Setting the count to zero stands for the last enemy's death; the level notices it during the
    // next frames, without any call from the test.
    GameLevelProgress::aiCount = 0;
    Frames(2);
    EXPECT_TRUE(GameLevelProgress::gameOverState);
    EXPECT_FALSE(menu->interactable);
    EXPECT_FALSE(pause->interactable);
    // Two frames have already run since the count reached zero, so this makes 112, still short of
    // the 120 frames in two seconds. The ten frames after the checks make 122, and the sweep has
    // happened.
    Frames(110);
    EXPECT_TRUE(block) << "the sweep waits two seconds";
    EXPECT_FALSE(score->activeSelf());
    Frames(10);
    EXPECT_FALSE(block);
    EXPECT_FALSE(icon);
    EXPECT_TRUE(Map::allObject.empty());
    EXPECT_TRUE(InterfaceAI::InterfaceAIList.empty());
    EXPECT_TRUE(score->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(GameLevelProgress::currWorld, "3");
}

TEST_F(LevelLifecycle, ALostGameWithoutAVideoEndsOneFrameLaterAndSweepsAfterThree) {
    GameLevelProgress::playerLifes = 0;
    progress->startGameOver();
    // The call with no video ready does not finish the loss itself; the end state, the lives of -1
    // and the world change show up only after a frame has run.
    EXPECT_FALSE(GameLevelProgress::gameOverState);
    Frames(1);
    EXPECT_TRUE(GameLevelProgress::gameOverState);
    EXPECT_EQ(GameLevelProgress::playerLifes, -1);
    EXPECT_EQ(GameLevelProgress::adsCount, 3);
    EXPECT_EQ(GameLevelProgress::currWorld, "0");
    // The loss keeps the world that was being played in lastWorld while currWorld goes to "0".
    EXPECT_EQ(GameLevelProgress::lastWorld, "3");
    EXPECT_FALSE(PlayerController::permissionActions);
    // With the one frame above this is 171 frames, short of the 180 in three seconds; the next 12
    // bring it to 183, past the sweep.
    Frames(170);
    EXPECT_TRUE(block);
    Frames(12);
    EXPECT_FALSE(block);
    EXPECT_TRUE(score->activeSelf());
}

TEST_F(LevelLifecycle, ALossAfterTheClearLeavesTheWorldAlone) {
    GameLevelProgress::aiCount = 0;
    Frames(2);
    // The level is already over here, so this loss still takes the lives to -1 but must not reset
    // the world.
    progress->startGameOver();
    Frames(2);
    EXPECT_EQ(GameLevelProgress::currWorld, "3");
    EXPECT_EQ(GameLevelProgress::playerLifes, -1);
    // Now 124 frames have passed since the clear but only 122 since the loss, so the score screen
    // comes from the two-second wait of the clear and not from the three-second wait of a loss.
    Frames(120);
    EXPECT_TRUE(score->activeSelf());
}

TEST_F(LevelLifecycle, DecliningTheOfferLosesTheGame) {
    progress->adsNo();
    // Read before a frame runs, because the next frame overwrites the -1 with 3 as it ends the
    // game.
    EXPECT_EQ(GameLevelProgress::adsCount, -1);
    EXPECT_TRUE(menu->interactable);
    Frames(1);
    EXPECT_EQ(GameLevelProgress::adsCount, 3) << "set back for the next game";
    EXPECT_EQ(GameLevelProgress::currWorld, "0");
}

// The tank's two bullets and the explosion of a shot at a steel block go with everything else.
TEST_F(LevelLifecycle, TheSweepTakesEveryBulletAndExplosionOfTheLevel) {
    RegisterBulletTemplate();
    GameObject* tank = PlayerTankTemplate().Instantiate(kPlayerStart);
    auto* gun = tank->GetComponent<WeaponController>();
    GameObject* steel = GameObject::Create("steel");
    steel->SetTag(tags::kWall);
    steel->AddComponent<WallTrigger>()->isInvulnarable = true;
    steel->AddComponent<BoxCollider>()->SetSize({32, 32});
    steel->transform().SetPosition({kPlayerStart.x + 32, 200, 0});  // in front of the muzzle
    Frames(15);  // the first physics step makes the bullets, the gun's set-up pause runs out
    ASSERT_TRUE(gun->bulletInUse && gun->bulletInUse2);
    // The player's bullets sit in the same list as the sweep empties, which is how they get
    // destroyed with the level.
    EXPECT_EQ(AIMovement::bullets.size(), 2u);
    gun->Fire();
    // Half a second is enough for the bullet to reach the steel, go inactive and leave one
    // explosion in the list.
    Frames(30);
    ASSERT_FALSE(gun->bulletInUse->activeSelf()) << "the bullet ended on the steel";
    ASSERT_EQ(AITrigger::blowList.size(), 1u);
    // The handles are taken before the sweep, since afterwards the emptied list can no longer lead
    // to the explosion.
    Ref<GameObject> blast = AITrigger::blowList[0];
    Ref<GameObject> first = gun->bulletInUse, second = gun->bulletInUse2;

    GameLevelProgress::aiCount = 0;
    Frames(125);
    ASSERT_TRUE(score->activeSelf());
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(blast);
    EXPECT_TRUE(AIMovement::bullets.empty());
    EXPECT_TRUE(AITrigger::blowList.empty());
    EXPECT_TRUE(tank) << "the tank itself stays for the next level";
}

// Every list of the level is walked whole, in its order; a base wall loses its component and
// keeps its object.
TEST_F(LevelLifecycle, TheSweepDestroysTheListsInTheirOrderAndEmptiesThemAll) {
    std::vector<std::string> gone;
    auto entry = [&](const char* name) {
        GameObject* o = GameObject::Create(name);
        // The recorder appends lines of the form "name.Message" to the shared vector, so the order
        // of destruction can be read back from the order of the lines.
        o->AddComponent<testing::Recorder>(name, &gone);
        return Ref<GameObject>(o);
    };
    // Drops the fixture's own block and icon from the lists, leaving in them only entries that
    // record their destruction.
    Map::allObject.clear();
    InterfaceAI::InterfaceAIList.clear();
    // Filled against their order, so a sweep in the order of filling shows.
    InterfaceAI::InterfaceAIList.push_back(entry("icon"));
    AIMovement::bullets.push_back(entry("bullet"));
    Map::spawnObjects.push_back(entry("spawn point"));
    SpawnManager::tanks.push_back(entry("enemy"));
    AITrigger::blowList.push_back(entry("explosion"));
    AIMovement::sadasd.push_back(entry("label"));
    Map::allObject.push_back(entry("block"));
    GameObject* baseBlock = GameObject::Create("base wall");
    Ref<Wall> wall = baseBlock->AddComponent<Wall>();
    BaseManager::baseTexture.push_back(wall);
    Frames(1);
    // Discards what the recorders wrote while starting up, so that any line found right after the
    // sweep would come from the sweep itself.
    gone.clear();
    GameLevelProgress::SweepBattlefield();
    for (bool empty : {Map::allObject.empty(), AIMovement::sadasd.empty(), AITrigger::blowList.empty(),
                       SpawnManager::tanks.empty(), Map::spawnObjects.empty(), InterfaceAI::InterfaceAIList.empty(),
                       AIMovement::bullets.empty(), BaseManager::baseTexture.empty()})
        EXPECT_TRUE(empty);
    EXPECT_TRUE(gone.empty()) << "destruction waits for the end of the frame";
    Frames(1);
    std::vector<std::string> destroyed;
    // The suffix ".OnDestroy" has 10 characters: "block.OnDestroy" has 15, so the first 5 are kept
    // and give "block". Lines for other messages are skipped.
    for (auto& line : gone)
        if (line.ends_with(".OnDestroy")) destroyed.push_back(line.substr(0, line.size() - 10));
    EXPECT_EQ(destroyed,
              (std::vector<std::string>{"block", "label", "explosion", "enemy", "spawn point", "icon", "bullet"}));
    // The wall component is gone while its object can still be found by name, unlike the other
    // lists, whose objects are destroyed whole.
    EXPECT_FALSE(wall);
    EXPECT_EQ(GameObject::Find("base wall"), baseBlock);
}

// The level's watcher with a rewarded video that is ready, and whose answer the test gives.
class RewardedVideo : public LevelLifecycle {
protected:
    std::function<void(bool)> answer;
    int videosShown = 0;
    int pausePresses = 0;
    void SetUp() override {
        LevelLifecycle::SetUp();
        // Replaces the hooks that the base fixture wired, after its first frame; they are read
        // when a loss occurs, so the change takes effect for every loss in these tests.
        progress->rewardReady = [] { return true; };
        progress->showReward = [this](std::function<void(bool)> callback) {
            ++videosShown;
            // Keeps the callback instead of calling it, so the video counts as playing until Watch
            // answers.
            answer = std::move(callback);
        };
        pause->onClick.Subscribe([this] { ++pausePresses; });
    }
    void TearDown() override {
        AudioListener::SetVolume(1);  // the offer and the video turn it down
        LevelLifecycle::TearDown();
    }
    // The last life is lost; true when the offer came up.
    bool LoseTheLastLife() {
        // A value of 0 makes the loss eligible for an offer; -1 would not, as the test of the
        // destroyed base shows.
        GameLevelProgress::playerLifes = 0;
        progress->startGameOver();
        return offer->activeSelf();
    }
    // Accepts the offer, checks the state during the video, then reports whether it was watched to
    // the end. The offer must be on screen first. A failed ASSERT here leaves only this helper,
    // not the test that called it.
    void Watch(bool toTheEnd) {
        progress->adsYes();
        ASSERT_TRUE(answer) << "a video was asked for";
        EXPECT_EQ(Time::timeScale(), 0) << "the game stands still while the video plays";
        EXPECT_EQ(AudioListener::volume(), 0);
        EXPECT_FALSE(offer->activeSelf());
        EXPECT_TRUE(menu->interactable);
        EXPECT_TRUE(pause->interactable);
        Frames(3);
        // Empties answer before the call, so that a later Watch passes its first check only if a
        // new video was really asked for.
        auto callback = std::exchange(answer, nullptr);
        callback(toTheEnd);
    }
};

TEST_F(RewardedVideo, TheLastLifeLostWithAVideoReadyOffersOneMoreAndWaits) {
    ASSERT_TRUE(LoseTheLastLife());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(AudioListener::volume(), 0);
    EXPECT_FALSE(menu->interactable);
    EXPECT_FALSE(pause->interactable);
    EXPECT_FALSE(GameLevelProgress::adsPermission);
    // Four seconds, longer than both the two-second and the three-second wait, so an end that was
    // merely delayed would show.
    Frames(240);
    EXPECT_FALSE(GameLevelProgress::gameOverState) << "nothing goes on until the player answers";
    EXPECT_EQ(GameLevelProgress::currWorld, "3");
    EXPECT_TRUE(block);
}

TEST_F(RewardedVideo, AVideoWatchedToTheEndGivesALifeAndPutsTheTankBack) {
    GameObject* tank = PlayerTankTemplate().Instantiate(kPlayerStart);
    Map::map = Grid(26, 26);
    Frames(200);  // the tank's entrance is over
    // The level reaches the tank through this pointer when it puts it back after the video.
    GameLevelProgress::playerObject = tank->GetComponent<PlayerTrigger>();
    tank->transform().SetPosition({160, 416, 0});  // where it died
    tank->SetActive(false);
    ASSERT_TRUE(LoseTheLastLife());
    Watch(true);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_EQ(pausePresses, 0) << "the level goes on: no pause press, so no pause and no interstitial";
    EXPECT_EQ(GameLevelProgress::playerLifes, 1);
    EXPECT_EQ(GameLevelProgress::adsCount, 2);
    EXPECT_TRUE(GameLevelProgress::adsPermission);
    // The wait of 30 frames starts with the answer to the video: after 29 the tank is still away,
    // after 31 it is back.
    Frames(29);
    EXPECT_FALSE(tank->activeSelf()) << "half a second before the tank is back";
    Frames(2);
    EXPECT_TRUE(tank->activeSelf());
    EXPECT_EQ(tank->transform().position(), kPlayerStart);
    EXPECT_EQ(Map::map.At(1, 8), 4);
    EXPECT_FALSE(PlayerController::permissionActions) << "its entrance second runs again";
    Frames(120);
    EXPECT_FALSE(GameLevelProgress::gameOverState);
    EXPECT_EQ(GameLevelProgress::currWorld, "3");
    EXPECT_TRUE(block) << "the level goes on";
}

TEST_F(RewardedVideo, AVideoNotWatchedToTheEndLosesTheGame) {
    ASSERT_TRUE(LoseTheLastLife());
    Watch(false);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_EQ(pausePresses, 0);
    Frames(1);
    EXPECT_EQ(GameLevelProgress::playerLifes, -1);
    EXPECT_EQ(GameLevelProgress::adsCount, 3);
    EXPECT_EQ(GameLevelProgress::currWorld, "0");
    Frames(185);
    EXPECT_FALSE(block);
    EXPECT_TRUE(score->activeSelf());
}

TEST_F(RewardedVideo, ThreeExtraLivesAScene) {
    for (int granted = 1; granted <= 3; ++granted) {
        SCOPED_TRACE(granted);
        ASSERT_TRUE(LoseTheLastLife());
        Watch(true);
        // Each granted life uses up one offer, so the three rounds leave 2, 1 and 0.
        EXPECT_EQ(GameLevelProgress::adsCount, 3 - granted);
        // Longer than the 30 frames before the player's return, so each round is finished before
        // the next loss.
        Frames(40);
    }
    EXPECT_FALSE(LoseTheLastLife()) << "the fourth loss goes straight to the end";
    Frames(1);
    EXPECT_EQ(GameLevelProgress::playerLifes, -1);
    EXPECT_EQ(videosShown, 3);
}

TEST_F(RewardedVideo, NoOfferForADestroyedBaseOrWhileAnOfferIsShown) {
    GameLevelProgress::playerLifes = -1;  // what the base sets when a bullet reaches it
    progress->startGameOver();
    EXPECT_FALSE(offer->activeSelf());
    Frames(1);
    EXPECT_EQ(GameLevelProgress::currWorld, "0");

    // Rebuilds the whole scene by hand, because the first half has already ended its game; the
    // framework's own TearDown then closes this second scene.
    TearDown();
    SetUp();
    ASSERT_TRUE(LoseTheLastLife());
    // The second report does not bring another offer but ends the game on the next frame, with no
    // video having been shown.
    progress->startGameOver();  // reported again while the offer is on screen
    Frames(1);
    EXPECT_EQ(GameLevelProgress::playerLifes, -1);
    EXPECT_EQ(videosShown, 0);
}

}  // namespace mirello
