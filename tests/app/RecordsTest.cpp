/*
 * Holds the table of static records against a hand-written list of what each one shows in the
 * state dump at the start. The first test changes every record, sees that its dump has left the
 * initial values, runs ResetStaticRecords once for all of them and compares again. The second test
 * pins how references are written in the dump. Both register the dumps before they read any, and
 * both work on static fields, so what one row sets stays visible to the rows after it until the
 * reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "app/Records.hpp"
#include "audio/AudioManager.hpp"
#include "game/GameHarness.hpp"
#include "game/bonuses/BonusesManager.hpp"
#include "game/bonuses/BonusesSpawn.hpp"
#include "game/bonuses/BonusesTrigger.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/enemies/BlowDestroyer.hpp"
#include "game/enemies/SpawnManager.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerInput.hpp"
#include "game/player/PlayerTrigger.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/InterfaceAI.hpp"
#include "game/state/OwnLevel.hpp"
#include "game/state/StartMenuRecord.hpp"
#include "game/terrain/BaseManager.hpp"
#include "game/terrain/BaseTrigger.hpp"
#include "game/terrain/BorderTrigger.hpp"
#include "game/terrain/Wall.hpp"
#include "game/terrain/WallTrigger.hpp"
#include "game/weapons/BulletController.hpp"
#include "game/weapons/WeaponController.hpp"
#include "localisation/Localisation.hpp"
#include "localisation/SystemLanguage.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Diagnostics.hpp"
#include "scenes/Bonuses.hpp"
#include "services/ads/API.hpp"
#include "services/crosspromo/Main.hpp"
#include "services/moregames/MoregameManager.hpp"
#include "services/social/RateMessageControl.hpp"
#include "ui/menus/MenuNavigate.hpp"
#include "ui/worlds/CartridgeMove.hpp"

namespace mirello {
using Records = testing::GameTest;

namespace {
// A record with ownSection set is read as a section of its own, any other as a key inside the
// common state. The dump is taken anew at each call, which lets the test use this both before and
// after the reset.
Json Dumped(const StaticRecord& record) {
    return record.ownSection ? Diagnostics::Section(record.name) : Diagnostics::State()[record.name];
}
}  // namespace

// Every record is moved off its start the way play moves it, then the one reset runs: the dump shows
// the values the app starts with, record by record.
TEST_F(Records, EveryRecordDumpsItsInitialValuesAfterTheOneReset) {
    // Has to come before the first call of Dumped, which reads the dumps registered here.
    RegisterStaticRecordDumps();
    // One object carries the components that the rows below point records at. The rows capture
    // these pointers and use them only when played, so the object has to live until the loop over
    // the records is through. A reference left null would look the same as its initial value and
    // prove nothing.
    GameObject* holder = GameObject::Create("holder");
    auto* sound = holder->AddComponent<AudioSource>();
    auto* trigger = holder->AddComponent<PlayerTrigger>();
    auto* progress = holder->AddComponent<GameLevelProgress>();
    auto* wall = holder->AddComponent<Wall>();
    auto* spawner = holder->AddComponent<SpawnManager>();
    // The player's tank, as the level flow knows it, and a bonus of the level.
    auto* tankTrigger = testing::GameTest::PlaceTank({2000, 2000, 0})->GetComponent<PlayerTrigger>();
    GameObject* bonus = BonusTemplates()[3].Instantiate({3000, 2000, 0});

    // The function play changes the record and runs in the loop further down, not while the map is
    // built. The text in initial is parsed before each comparison, so its line breaks and
    // indentation do not matter, but its keys do: a field added to a dump needs its start value in
    // the row here.
    struct Case {
        std::function<void()> play;
        const char* initial;
    };
    // Keyed by the record's name. The rows are played in the order of StaticRecords(), not in the
    // order written here, so no row may count on another having run. A second row under the same
    // name would be dropped by the map without a word.
    const std::map<std::string, Case> cases = {
        {"GameLevelProgress",
         {[&] {
              using G = GameLevelProgress;
              // Each value here differs from its start: playerLifes goes from 3 to -1, HiScore
              // from 20000 to 31000, and flags that start true become false. Give a new field a
              // line of its own, because the check after play compares the whole record and is
              // content if a single field has moved.
              G::gameOverState = true;
              G::currWorld = "0";
              G::lastWorld = "4";
              G::playerLifes = -1;
              G::playerTankLevel = 4;
              G::score = 2300;
              G::HiScore = 31000;
              G::currLevel = 36;
              G::AIalreadySpawned = 20;
              G::aiCount = 0;
              G::AIAlive = 4;
              G::FirstAIDead = G::SecondAIDead = G::ThirdAIDead = G::FourthAIDead = 5;
              G::sounds = false;
              G::LevelSelected = G::WordSelected = true;
              G::passedLevels = 175;
              G::RandomPermission = false;
              G::timeStop = true;
              G::adsCount = -1;
              G::adsPermission = false;
              // The dump shows this reference as a plain true or false, so its start value is
              // false and not null.
              G::playerObject = trigger;
              G::gameHiScore = 31000;
              G::passedLevelsPrefs = 12;
          },
          R"({"gameOverState": false, "currWorld": null, "lastWorld": null, "playerLifes": 3,
              "playerTankLevel": 1, "score": 0, "HiScore": 20000, "currLevel": 1, "AIalreadySpawned": 0,
              "aiCount": 20, "AIAlive": 0, "FirstAIDead": 0, "SecondAIDead": 0, "ThirdAIDead": 0,
              "FourthAIDead": 0, "sounds": true, "LevelSelected": false, "WordSelected": false,
              "passedLevels": 0, "RandomPermission": true, "timeStop": false, "adsCount": 3,
              "adsPermission": true, "playerObject": false, "gameHiScore": 0, "passedLevelsPrefs": 0})"}},
        {"InitializeMenu",
         {[] {
              // The key is the name of the record, which here is not the name of the type that
              // holds the fields. Aspect goes through its setter and is null in the dump until it
              // has been set.
              StartMenuRecord::currScore = 900;
              StartMenuRecord::fstLogged = true;
              StartMenuRecord::SetAspect(1.5f);
          },
          R"({"currScore": 0, "fstLogged": false, "Aspect": null})"}},
        {"MenuNavigate",
         {[] { MenuNavigate::currLevelSelected = 36; },
          // No menu in the scene: its panel, pause and layout show as null.
          R"({"currLevelSelected": 1, "menu": null, "paused": null, "bigButtOn": null})"}},
        {"CartridgeMove", {[] { CartridgeMove::currCartridge = 3; }, R"({"currCartridge": 1})"}},
        {"PlayerController",
         {[&] {
              PlayerController::playerX = 8;
              PlayerController::playerY = 1;
              PlayerController::permissionActions = false;
              PlayerController::weightMapPlayer = Grid(26, 26, -1);
              PlayerController::playerMoveSound = sound;
          },
          R"({"playerX": 0, "playerY": 0, "permissionActions": true, "weightMapPlayer": [],
              "playerMoveSound": null})"}},
        {"BulletController", {[] { BulletController::BulletsFromPlayer = 2; }, R"({"BulletsFromPlayer": 0})"}},
        {"PlayerInput", {[] { PlayerInput::OnPlayerInput.Subscribe([](std::string) {}); }, R"({"OnPlayerInput": 0})"}},
        {"PlayerTrigger",
         {[&] {
              PlayerTrigger::gameProgress = progress;
              // Writes a field of GameLevelProgress, the same one that record's own row sets.
              // Whichever row plays later leaves its pointer there; both are non-null, and each
              // record is checked straight after its own play, so the order does not matter.
              GameLevelProgress::playerObject = tankTrigger;
          },
          R"({"gameProgress": null, "player": null})"}},
        {"WeaponController", {[&] { WeaponController::BulletFired = sound; }, R"({"BulletFired": null})"}},
        {"WallTrigger",
         {[&] { WallTrigger::brickHitted = WallTrigger::InvulbrickHitted = sound; },
          R"({"brickHitted": null, "InvulbrickHitted": null})"}},
        {"BorderTrigger", {[&] { BorderTrigger::bulletHitted = sound; }, R"({"bulletHitted": null})"}},
        {"Map",
         {[&] {
              Map::allObject.emplace_back(holder);
              Map::spawnObjects.emplace_back(holder);
          },
          R"({"allObject": [], "spawnObjects": []})"}},
        {"InterfaceAI", {[&] { InterfaceAI::InterfaceAIList.emplace_back(holder); }, R"({"InterfaceAIList": []})"}},
        {"BaseManager", {[&] { BaseManager::baseTexture.emplace_back(wall); }, R"({"baseTexture": []})"}},
        {"BlowDestroyer", {[&] { BlowDestroyer::SoundDieAI = sound; }, R"({"SoundDieAI": null})"}},
        {"AIMovement",
         {[&] {
              AIMovement::bullets.emplace_back(holder);
              AIMovement::sadasd.emplace_back(holder);
              AIMovement::SMove = sound;
              AIMovement::moving = AIMovement::debugAI = true;
          },
          R"({"bullets": [], "sadasd": [], "SMove": null, "moving": false, "debugAI": false})"}},
        {"AITrigger", {[&] { AITrigger::blowList.emplace_back(holder); }, R"({"blowList": []})"}},
        {"OwnLevel",
         {[] {
              // The expected text has no key for grid, so the comparison covers the two flags, the
              // name and the roster, which goes from zeros to threes.
              OwnLevel::active = OwnLevel::returning = true;
              OwnLevel::name = "mine";
              OwnLevel::grid = BareLevel();
              OwnLevel::roster.fill(3);
          },
          R"({"active": false, "name": "", "roster": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0], "returning": false})"}},
        {"SpawnManager",
         {[&] {
              SpawnManager::tanks.emplace_back(holder);
              SpawnManager::current = spawner;
          },
          R"({"tanks": [], "spawner": null, "enemies": []})"}},
        {"AudioManager",
         {[] { GameTool::AudioManager::mixBuffer.push_back("button"); },
          R"({"mixBuffer": [], "musicVolume": 0.0, "sfxVolume": 0.0, "currentTrack": null})"}},
        {"Localisation",
         {[] {
              Localisation::CurrentLanguage = Languages::Chinese;
              SystemLanguage::overrideName = "Chinese";
              // Called last, when the language and the override are already set. The reset has to
              // undo the loading as well as the choice: LanguageLoaded returns to false and
              // entries to 0.
              Localisation::LoadLanguage();
          },
          R"({"CurrentLanguage": "Undefined", "LanguageLoaded": false, "entries": 0, "lang": null})"}},
        {"BonusesManager",
         {[&] { BonusesManager::bonusSpawned.emplace_back(bonus); }, R"({"bonusSpawned": [], "bonuses": []})"}},
        {"BonusesTrigger",
         {[] { BonusesTrigger::OnBonusPickedUp.Subscribe([](BonusesTrigger::Types) {}); },
          R"({"OnBonusPickedUp": 0})"}},
        {"BonusesSpawn", {[&] { BonusesSpawn::SoundSpawnBonus = sound; }, R"({"SoundSpawnBonus": null})"}},
        {"BaseTrigger", {[&] { BaseTrigger::Explosion = sound; }, R"({"Explosion": null})"}},
        {"Crosspromo.Main",
         {[&] {
              using Crosspromo::Main;
              // Runs before the assignments, so nothing it writes can replace the values set
              // below. Keys that no line here assigns, such as PushMessages and PromoCoin, are
              // still compared after the reset.
              Main::FirstUse();
              Main::bundleId = "org.example";
              Main::platform = Crosspromo::Platform::iOS;
              Main::ShowedInThisLaunch = Main::enabled = Main::debugOn = true;
              Main::facebookButton = Main::twitterButton = true;
              Main::facebookLink = Main::twitterLink = "https://social.example.org";
              Main::CrosspromoCanvas = Main::CrosslinksVertical = Main::CrosslinksHorizontal = holder;
              Main::PromoCoinScreenPosition = {1200, 600};
          },
          R"({"ServerURL": "", "bundleId": "", "platform": "Android", "systemLanguage": "",
              "ShowedInThisLaunch": false, "enabled": false, "debugOn": false, "facebookButton": false,
              "twitterButton": false, "facebookLink": "", "twitterLink": "", "CrosspromoCanvas": null,
              "CrosslinksVertical": null, "CrosslinksHorizontal": null, "PushMessages": null,
              "PromoCoin": null, "PromoCoinScreenPosition": [0.0, 0.0], "reportsInFlight": 0})"}},
        {"RateMessageControl", {[] { RateMessageControl::Shown = true; }, R"({"Shown": false})"}},
        {"API",
         {[] {
              API::IsShowingAdsReturn = true;
              // Starts true, unlike the other flags of this record, so false is the value that
              // moves it.
              API::IsBannerShowing = false;
              // An event shows as a number that is 0 without subscribers, so the reset has to drop
              // these handlers for the dump to match again.
              API::OnConfigInited.Subscribe([] {});
              API::OnFetchCompleted.Subscribe([] {});
              API::OnSetDefault.Subscribe([](std::map<std::string, std::string>&) {});
              API::devHost = true;
          },
          R"({"IsShowingAdsReturn": false, "IsBannerShowing": true, "OnConfigInited": 0, "OnFetchCompleted": 0,
              "OnSetDefault": 0, "devHost": false})"}},
        {"MoregameManager",
         {[] {
              MoregameManager::IsMoregameLoaded = true;
              MoregameManager::Instance = GameObject::Create("MoregameManager")->AddComponent<MoregameManager>();
          },
          R"({"Instance": null, "IsMoregameLoaded": false})"}},
        {"grid",
         {[] {
              // The static fields of Map are spread over two records: its object lists show under
              // Map, its grids and their size here. Height 2 and width 3 agree with the grid's 2
              // rows and 3 columns.
              Map::map = Map::mapFPlayer = Grid(2, 3, 1);
              Map::mapHeight = 2;
              Map::mapWidth = 3;
          },
          R"({"rows": 0, "columns": 0, "map": [], "mapFPlayer": []})"}},
    };

    // Checks each record right after its play, before a later row can touch it. A record without a
    // row stops the test here, since the lines below would otherwise use the end iterator.
    for (const StaticRecord& record : StaticRecords()) {
        auto c = cases.find(record.name);
        ASSERT_NE(c, cases.end()) << record.name << ": a record with no row here";
        c->second.play();
        // Guards the comparison after the reset: if the dump did not show what play changed, it
        // would equal the initial values whether the reset worked or not.
        EXPECT_NE(Dumped(record), Json::parse(c->second.initial)) << record.name << ": play left no trace in the dump";
    }
    // The other direction: a row whose record has left the table would never be played, and so
    // would pass unnoticed. With the loop above, this keeps the names in the rows and in the table
    // the same.
    for (auto& [name, c] : cases) {
        bool listed = false;
        for (const StaticRecord& record : StaticRecords()) listed = listed || name == record.name;
        EXPECT_TRUE(listed) << name << " is not in the table";
    }

    // One call for all records, made while every one of them is still changed. The lookup with
    // at() below cannot throw, because the first loop has already found a row for each record.
    ResetStaticRecords();
    for (const StaticRecord& record : StaticRecords())
        EXPECT_EQ(Dumped(record), Json::parse(cases.at(record.name).initial)) << record.name;
}

// What a reference reaches shows as that object's id among the dump's objects.
TEST_F(Records, ReferencesInTheDumpNameTheObjectsTheyReach) {
    RegisterStaticRecordDumps();
    GameObject* icon = GameObject::Create("icon");
    Ref<GameObject> gone = GameObject::Create("gone");
    // The order counts: the dump is expected to list the living object first and the destroyed one
    // second.
    InterfaceAI::InterfaceAIList = {icon, gone};
    GameObject* speaker = GameObject::Create("Sound - BulletFired");
    WeaponController::BulletFired = speaker->AddComponent<AudioSource>();
    Destroy(gone.get());
    // A frame passes between Destroy and the dump, so that the object is gone when the state is
    // read.
    Frames(1);
    Json state = Diagnostics::State();
    // The destroyed object keeps its place in the list as null and is not left out. The
    // parentheses around the Json value keep the macro from splitting it at its comma.
    EXPECT_EQ(state["InterfaceAI"]["InterfaceAIList"], (Json{icon->slot(), nullptr}));
    // The field refers to an AudioSource, but the id shown is that of the object carrying the
    // component.
    EXPECT_EQ(state["WeaponController"]["BulletFired"], speaker->slot());
}

}  // namespace mirello
