#include "game/state/GameLevelProgress.hpp"

#include "platform/core/Diagnostics.hpp"
#include "platform/render/Screen.hpp"
#include "ui/menus/MenuNavigate.hpp"

namespace mirello {
namespace {
Json OptionalText(const std::optional<std::string>& s) { return s ? Json(*s) : Json(); }
}  // namespace

void GameLevelProgress::ResetEnemyCounters() {
    aiCount = kEnemiesPerLevel;
    AIalreadySpawned = 0;
    AIAlive = 0;
    FirstAIDead = 0;
    SecondAIDead = 0;
    ThirdAIDead = 0;
    FourthAIDead = 0;
}

bool GameLevelProgress::IsNewRecord(int32_t candidate) { return candidate > gameHiScore && candidate > kRecordFloor; }

std::string GameLevelProgress::LevelPassedKey(int32_t level) { return std::to_string(level) + currWorld.value_or(""); }

void GameLevelProgress::ResetToInitial() {
    gameOverState = false;
    currWorld.reset();
    lastWorld.reset();
    playerLifes = 3;
    playerTankLevel = 1;
    score = 0;
    HiScore = 20000;
    currLevel = 1;
    ResetEnemyCounters();
    sounds = true;
    LevelSelected = false;
    WordSelected = false;
    passedLevels = 0;
    RandomPermission = true;
    timeStop = false;
    adsCount = 3;
    adsPermission = true;
    playerObject.reset();
    gameHiScore = 0;
    passedLevelsPrefs = 0;
}

Json GameLevelProgress::Dump() {
    return {{"gameOverState", gameOverState},
            {"currWorld", OptionalText(currWorld)},
            {"lastWorld", OptionalText(lastWorld)},
            {"playerLifes", playerLifes},
            {"playerTankLevel", playerTankLevel},
            {"score", score},
            {"HiScore", HiScore},
            {"currLevel", currLevel},
            {"AIalreadySpawned", AIalreadySpawned},
            {"aiCount", aiCount},
            {"AIAlive", AIAlive},
            {"FirstAIDead", FirstAIDead},
            {"SecondAIDead", SecondAIDead},
            {"ThirdAIDead", ThirdAIDead},
            {"FourthAIDead", FourthAIDead},
            {"sounds", sounds},
            {"LevelSelected", LevelSelected},
            {"WordSelected", WordSelected},
            {"passedLevels", passedLevels},
            {"RandomPermission", RandomPermission},
            {"timeStop", timeStop},
            {"adsCount", adsCount},
            {"adsPermission", adsPermission},
            {"playerObject", playerObject.alive()},
            {"gameHiScore", gameHiScore},
            {"passedLevelsPrefs", passedLevelsPrefs}};
}

float InitializeMenu::Aspect() {
    if (!aspect_) aspect_ = Screen::aspect();
    return *aspect_;
}

void InitializeMenu::SetAspect(float aspect) { aspect_ = aspect; }

void InitializeMenu::ResetToInitial() {
    currScore = 0;
    fstLogged = false;
    aspect_.reset();
}

Json InitializeMenu::Dump() {
    return {{"currScore", currScore}, {"fstLogged", fstLogged}, {"Aspect", aspect_ ? Json(*aspect_) : Json()}};
}

void RegisterGameStateDump() {
    Diagnostics::RegisterState("GameLevelProgress", &GameLevelProgress::Dump);
    Diagnostics::RegisterState("InitializeMenu", &InitializeMenu::Dump);
    Diagnostics::RegisterState("MenuNavigate", &MenuNavigate::Dump);
}

}  // namespace mirello
