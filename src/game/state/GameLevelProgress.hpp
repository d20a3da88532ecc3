#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class Button;
class GameObject;
class PlayerTrigger;

// The level's watcher's scene links: the screens it hands over to, the controls it locks, the ads facade's video.
struct GameLevelProgressLinks {
    GameObject* ScreenScore = nullptr;
    GameObject* PlayController = nullptr;
    GameObject* GameOverSprite = nullptr;
    GameObject* adsMenu = nullptr;
    Button* menuBtn = nullptr;
    Button* pauseBtn = nullptr;
    // The ads facade's rewarded video, given by the scene so the game need not know the facade.
    // showReward calls its callback once: true when the video was watched to the end.
    std::function<bool()> rewardReady;
    std::function<void(std::function<void(bool)>)> showReward;

    void Require(LinkCheck& check) const {
        check("ScreenScore", ScreenScore);
        check("PlayController", PlayController);
        check("GameOverSprite", GameOverSprite);
        check("adsMenu", adsMenu);
        check("menuBtn", menuBtn);
        check("pauseBtn", pauseBtn);
        check("rewardReady", rewardReady);
        check("showReward", showReward);
    }
};

// Everything that outlives one load of the game scene, and what several parts of a level share
// (the statics): the scene is reloaded for every level; only these and stored settings carry over.
// As a component in the game scene it watches a level from its build to its end.
class GameLevelProgress : public Linked<Component, GameLevelProgressLinks> {
public:
    static inline bool gameOverState = false;
    static inline std::optional<std::string> currWorld;  // "1".."5"; "0" right after a lost game
    static inline std::optional<std::string> lastWorld;
    static inline int32_t playerLifes = 3;
    static inline int32_t playerTankLevel = 1;
    static inline int32_t score = 0;
    static inline int32_t HiScore = 20000;
    static inline int32_t currLevel = 1;
    static inline int32_t AIalreadySpawned = 0;
    static inline int32_t aiCount = 20;
    static inline int32_t AIAlive = 0;
    static inline int32_t FirstAIDead = 0;
    static inline int32_t SecondAIDead = 0;
    static inline int32_t ThirdAIDead = 0;
    static inline int32_t FourthAIDead = 0;
    static inline bool sounds = true;
    static inline bool LevelSelected = false;
    static inline bool WordSelected = false;
    static inline int32_t passedLevels = 0;
    static inline bool RandomPermission = true;
    static inline bool timeStop = false;
    static inline int32_t adsCount = 3;
    static inline bool adsPermission = true;
    static inline Ref<PlayerTrigger> playerObject;
    static inline int32_t gameHiScore = 0;
    static inline int32_t passedLevelsPrefs = 0;

    static constexpr int32_t kEnemiesPerLevel = 20;
    static constexpr int32_t kLevelsPerWorld = 35;
    static constexpr int32_t kWorlds = 5;
    static constexpr int32_t kRecordFloor = 20000;
    static constexpr int32_t kTopTankLevel = 4;
    static constexpr int32_t kExtraLifeOffers = 3;

    // Points and lives add up to the most the fields hold and stay there: a score that could go
    // on would turn negative.
    static void AddScore(int32_t points);
    static void AddLife();

    // The enemy counters back to a fresh level, in the order the game resets them.
    static void ResetEnemyCounters();
    // A score is a record only above both the stored record and the floor of 20000.
    static bool IsNewRecord(int32_t candidate);
    // The stored key that marks level `level` of the current world as won: "12" is level 1 of world 2.
    static std::string LevelPassedKey(int32_t level);

    // Restores the values the app starts with; for tests only.
    static void ResetToInitial();
    static Json Dump();

    bool clearStarted = false;

    void Start() override;
    void FixedUpdate() override;
    // The game is lost: maybe an extra life for a rewarded video, else the loss.
    void startGameOver();
    void disableMenuPause();
    void adsYes();
    void adsNo();
    void RewardedShown(bool success);
    // Everything the level created goes, at the end of this frame.
    static void SweepBattlefield();

    Routine WaitTillClear();
    Routine WaitTillClearGameOver();
    Routine noAdsCor();
    Routine playerSpawn();

private:
    void HandOverToScoreScreen();
    bool IsRewardLoaded() const;
};

}  // namespace mirello
