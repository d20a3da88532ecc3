/*
 * Gathers the game's static state into one table of rows, each pairing a name with a function that
 * writes the state as JSON and one that puts it back. The state dump is fed by handing the rows'
 * dump functions to Diagnostics, and a reset walks the same rows. Three smaller tables hold the
 * addresses of single fields a script may change: the script parser looks a name up there and gets
 * back a function that writes the field later. The values themselves stay in the game's classes;
 * the tables hold only names, limits and pointers to them.
 */
#include "app/Records.hpp"

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <vector>

#include "audio/AudioManager.hpp"
#include "game/bonuses/BonusesManager.hpp"
#include "game/bonuses/BonusesSpawn.hpp"
#include "game/bonuses/BonusesTrigger.hpp"
#include "game/bonuses/KorablikBonus.hpp"
#include "game/bonuses/PistoletBonus.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/enemies/BlowDestroyer.hpp"
#include "game/enemies/SpawnManager.hpp"
#include "game/map/Loader.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerInput.hpp"
#include "game/player/PlayerTrigger.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/InterfaceAI.hpp"
#include "game/state/OwnLevel.hpp"
#include "game/state/StartMenuRecord.hpp"
#include "game/state/TankLayout.hpp"
#include "game/terrain/BaseManager.hpp"
#include "game/terrain/BaseTrigger.hpp"
#include "game/terrain/BorderTrigger.hpp"
#include "game/terrain/Wall.hpp"
#include "game/terrain/WallTrigger.hpp"
#include "game/weapons/BulletController.hpp"
#include "game/weapons/WeaponController.hpp"
#include "localisation/Localisation.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Diagnostics.hpp"
#include "platform/core/GameObject.hpp"
#include "services/ads/API.hpp"
#include "services/crosspromo/Main.hpp"
#include "services/moregames/MoregameManager.hpp"
#include "services/social/RateMessageControl.hpp"
#include "ui/menus/InitializeMenu.hpp"
#include "ui/menus/MenuNavigate.hpp"
#include "ui/worlds/CartridgeMove.hpp"

namespace mirello {
namespace {
// The two overloads let Id take a reference to an object or to one of its components: either way
// it ends at the GameObject, whose slot is the id.
GameObject* Holder(GameObject* o) { return o; }
GameObject* Holder(Component* c) { return c->gameObject(); }

// A reference shows as the id of the object it reaches (its "id" among the dump's objects), or null.
template <class T>
Json Id(const Ref<T>& ref) {
    // Looked up once and kept, so the null test and the use see the same pointer. Two references
    // to different components of one object show the same number, since the slot is the object's.
    T* target = ref.get();
    return target ? Json(Holder(target)->slot()) : Json();
}

// An empty reference is written as null and not skipped, so the array is as long as the list and
// entry k of the dump is entry k of the list.
template <class T>
Json Ids(const std::vector<Ref<T>>& list) {
    Json out = Json::array();
    for (const Ref<T>& ref : list) out.push_back(Id(ref));
    return out;
}

// The player's tank as the level flow knows it: its shields, its freeze and its carried bonuses.
Json PlayerTank() {
    // The tank is found through the level flow's reference and not by searching the scene; with no
    // tank there, the whole entry is null.
    PlayerTrigger* trigger = GameLevelProgress::playerObject.get();
    if (!trigger) return Json();
    GameObject* tank = trigger->gameObject();
    // Each component may be absent. The tests below then give false, so a false in the dump means
    // either that the flag is off or that the tank has no such component.
    auto* controller = tank->GetComponent<PlayerController>();
    auto* pistol = tank->GetComponent<PistoletBonus>();
    // The boat bonus is read from a child object of the tank, unlike the pistol, so the child has
    // to be found before its component can be asked for.
    GameObject* boatPart = tank->GetChild(tank::kPlayerBoatCollider);
    auto* boat = boatPart ? boatPart->GetComponent<KorablikBonus>() : nullptr;
    return Json{{"id", tank->slot()},
                {"invul", controller && controller->invul},
                {"freezePlayer", controller && controller->freezePlayer},
                {"pistoleteOn", pistol && pistol->pistoleteOn},
                {"korablikOn", boat && boat->korablikOn}};
}

// A row's place sets the order of registration and of resets. Its name serves twice: as the key in
// the dump and as the record part that ParseRecordSetting checks when it words a refusal. The
// lambdas capture nothing, which is what lets them convert to the plain function pointers of
// StaticRecord.
const std::array kRecords{
    StaticRecord{"GameLevelProgress", false, &GameLevelProgress::Dump, &GameLevelProgress::ResetToInitial},
    StaticRecord{"OwnLevel", false, &OwnLevel::Dump, &OwnLevel::ResetToInitial},
    StaticRecord{"InitializeMenu", false, &StartMenuRecord::Dump, &StartMenuRecord::ResetToInitial},
    StaticRecord{"MenuNavigate", false, &MenuNavigate::Dump, &MenuNavigate::ResetToInitial},
    StaticRecord{"CartridgeMove", false, &CartridgeMove::Dump, &CartridgeMove::ResetToInitial},
    StaticRecord{"PlayerController", false,
                 [] {
                     Json record = PlayerController::Dump();
                     // The class's own Dump gives the plain values, and the reference is added
                     // here as an id. A new reference in that class needs its own line here to be
                     // seen in this record.
                     record["playerMoveSound"] = Id(PlayerController::playerMoveSound);
                     return record;
                 },
                 &PlayerController::ResetToInitial},
    StaticRecord{"BulletController", false, &BulletController::Dump, &BulletController::ResetToInitial},
    StaticRecord{"PlayerInput", false,
                 [] {
                     // Only the count goes into the dump, which is enough to see whether it
                     // returns to its starting number after a reset.
                     return Json{{"OnPlayerInput", PlayerInput::OnPlayerInput.count()}};
                 },
                 [] { PlayerInput::OnPlayerInput.Clear(); }},
    StaticRecord{"PlayerTrigger", false,
                 [] {
                     // "player" is not held by PlayerTrigger: it is put together from
                     // GameLevelProgress::playerObject. This row's reset therefore clears
                     // gameProgress alone.
                     return Json{{"gameProgress", Id(PlayerTrigger::gameProgress)}, {"player", PlayerTank()}};
                 },
                 [] { PlayerTrigger::gameProgress.reset(); }},
    // The sound sources the scene's parts find once and keep.
    StaticRecord{"WeaponController", false,
                 [] {
                     return Json{{"BulletFired", Id(WeaponController::BulletFired)}};
                 },
                 [] { WeaponController::BulletFired.reset(); }},
    StaticRecord{"WallTrigger", false,
                 [] {
                     return Json{{"InvulbrickHitted", Id(WallTrigger::InvulbrickHitted)},
                                 {"brickHitted", Id(WallTrigger::brickHitted)}};
                 },
                 [] {
                     WallTrigger::InvulbrickHitted.reset();
                     WallTrigger::brickHitted.reset();
                 }},
    StaticRecord{"BorderTrigger", false,
                 [] {
                     return Json{{"bulletHitted", Id(BorderTrigger::bulletHitted)}};
                 },
                 [] { BorderTrigger::bulletHitted.reset(); }},
    // The battlefield lists: what a level creates, for the sweep at its end.
    StaticRecord{"Map", false,
                 [] {
                     return Json{{"allObject", Ids(Map::allObject)}, {"spawnObjects", Ids(Map::spawnObjects)}};
                 },
                 &Map::ResetToInitial},
    StaticRecord{"InterfaceAI", false,
                 [] {
                     return Json{{"InterfaceAIList", Ids(InterfaceAI::InterfaceAIList)}};
                 },
                 [] { InterfaceAI::InterfaceAIList.clear(); }},
    StaticRecord{"BaseManager", false,
                 [] {
                     return Json{{"baseTexture", Ids(BaseManager::baseTexture)}};
                 },
                 [] { BaseManager::baseTexture.clear(); }},
    StaticRecord{"BlowDestroyer", false,
                 [] {
                     return Json{{"SoundDieAI", Id(BlowDestroyer::SoundDieAI)}};
                 },
                 [] { BlowDestroyer::SoundDieAI.reset(); }},
    StaticRecord{"AIMovement", false,
                 [] {
                     Json record = AIMovement::Dump();
                     record["SMove"] = Id(AIMovement::SMove);
                     record["bullets"] = Ids(AIMovement::bullets);
                     record["sadasd"] = Ids(AIMovement::sadasd);
                     return record;
                 },
                 &AIMovement::ResetToInitial},
    StaticRecord{"AITrigger", false,
                 [] {
                     return Json{{"blowList", Ids(AITrigger::blowList)}};
                 },
                 [] { AITrigger::blowList.clear(); }},
    // The spawner of the running level, and every enemy it made.
    StaticRecord{"SpawnManager", false,
                 [] {
                     Json record = Json{{"tanks", Ids(SpawnManager::tanks)}};
                     SpawnManager* spawner = SpawnManager::current.get();
                     // With no current spawner the key is still written, as null, so a reader of
                     // the dump finds it in both cases.
                     record["spawner"] = spawner ? spawner->Dump() : Json();
                     Json enemies = Json::array();
                     // Empty references and tanks without AIMovement are passed over here, while
                     // "tanks" keeps a null for an empty one. With three references and the middle
                     // one empty, "tanks" has three entries and "enemies" at most two, so the two
                     // arrays must not be matched by position.
                     for (const Ref<GameObject>& ref : SpawnManager::tanks)
                         if (GameObject* tank = ref.get())
                             if (auto* m = tank->GetComponent<AIMovement>()) enemies.push_back(m->DumpTank());
                     record["enemies"] = std::move(enemies);
                     return record;
                 },
                 [] {
                     SpawnManager::tanks.clear();
                     SpawnManager::current.reset();
                 }},
    StaticRecord{"AudioManager", false, &GameTool::AudioManager::Dump, &GameTool::AudioManager::ResetToInitial},
    // The language table of the run, and the --lang name that stands in for the system language.
    StaticRecord{"Localisation", false, &Localisation::Dump, &Localisation::ResetToInitial},
    // The bonuses of the level, each with its kind, its taker, its place and whether it is active.
    StaticRecord{"BonusesManager", false,
                 [] {
                     Json bonuses = Json::array();
                     // Filtered like the enemies above: "bonuses" can be shorter than
                     // "bonusSpawned", which keeps a null for an empty reference.
                     for (const Ref<GameObject>& ref : BonusesManager::bonusSpawned)
                         if (GameObject* o = ref.get())
                             if (auto* b = o->GetComponent<BonusesTrigger>()) bonuses.push_back(b->DumpBonus());
                     return Json{{"bonusSpawned", Ids(BonusesManager::bonusSpawned)}, {"bonuses", std::move(bonuses)}};
                 },
                 [] { BonusesManager::bonusSpawned.clear(); }},
    StaticRecord{"BonusesTrigger", false,
                 [] {
                     return Json{{"OnBonusPickedUp", BonusesTrigger::OnBonusPickedUp.count()}};
                 },
                 &BonusesTrigger::ResetToInitial},
    StaticRecord{"BonusesSpawn", false,
                 [] {
                     return Json{{"SoundSpawnBonus", Id(BonusesSpawn::SoundSpawnBonus)}};
                 },
                 [] { BonusesSpawn::SoundSpawnBonus.reset(); }},
    StaticRecord{"BaseTrigger", false,
                 [] {
                     return Json{{"Explosion", Id(BaseTrigger::Explosion)}};
                 },
                 [] { BaseTrigger::Explosion.reset(); }},
    // The cross-promotion client's configuration and its place on the screen.
    StaticRecord{"Crosspromo.Main", false, &Crosspromo::Main::Dump, &Crosspromo::Main::ResetToInitial},
    StaticRecord{"RateMessageControl", false, &RateMessageControl::Dump, &RateMessageControl::ResetToInitial},
    // The level grids are Map's too: one reset serves both of its rows.
    StaticRecord{"API", false, &API::Dump, &API::ResetToInitial},
    StaticRecord{"MoregameManager", false, &MoregameManager::Dump, &MoregameManager::ResetToInitial},
    StaticRecord{"grid", true, &Map::DumpGrid, &Map::ResetToInitial},
};
// The fields the script's "set" reaches, by kind.
// A whole number is refused outside the values play itself can give the field, so that no step of
// the game meets a value it cannot count on from.
struct IntField {
    // The full "Record.field" text, compared whole and with case. It must be unique across the
    // three tables, since the first match wins.
    const char* name;
    // Points at a static, which outlives any setting made from it, so the returned function can
    // keep the bare pointer.
    int32_t* target;
    // Both ends are allowed values.
    int32_t least, most;
};
// Needs no limits, as both values are allowed.
struct BoolField {
    const char* name;
    bool* target;
};
// The target is optional, so a script can also set it to none. The text is not compared with any
// list of names.
struct TextField {
    const char* name;
    std::optional<std::string>* target;
};

using G = GameLevelProgress;
constexpr int32_t kMost = std::numeric_limits<int32_t>::max();  // points and lives saturate there
constexpr int32_t kEnemies = G::kEnemiesPerLevel;
// Cells count from 0, so the last one is the size less one.
constexpr int32_t kLastCell = Loader::kFieldSize - 1;
// Each range is tested alone, and no field is compared with another: a script that sets related
// counters has to keep them in step itself. The record part follows the row's name in kRecords and
// not the class behind it, as with "InitializeMenu.currScore", which points into StartMenuRecord.
const IntField kIntFields[] = {
    {"GameLevelProgress.playerLifes", &G::playerLifes, -1, kMost},  // -1: the game is lost
    {"GameLevelProgress.playerTankLevel", &G::playerTankLevel, 1, G::kTopTankLevel},
    {"GameLevelProgress.score", &G::score, 0, kMost},
    {"GameLevelProgress.HiScore", &G::HiScore, 0, kMost},
    {"GameLevelProgress.currLevel", &G::currLevel, 1, G::kLevelsPerWorld},
    {"GameLevelProgress.AIalreadySpawned", &G::AIalreadySpawned, 0, kEnemies},
    {"GameLevelProgress.aiCount", &G::aiCount, 0, kEnemies},
    {"GameLevelProgress.AIAlive", &G::AIAlive, 0, SpawnManager::kMaxOnField},
    {"GameLevelProgress.FirstAIDead", &G::FirstAIDead, 0, kEnemies},
    {"GameLevelProgress.SecondAIDead", &G::SecondAIDead, 0, kEnemies},
    {"GameLevelProgress.ThirdAIDead", &G::ThirdAIDead, 0, kEnemies},
    {"GameLevelProgress.FourthAIDead", &G::FourthAIDead, 0, kEnemies},
    {"GameLevelProgress.passedLevels", &G::passedLevels, 0, InitializeMenu::kAllLevels},
    {"GameLevelProgress.adsCount", &G::adsCount, -1, G::kExtraLifeOffers},  // -1: an offer declined
    {"GameLevelProgress.gameHiScore", &G::gameHiScore, 0, kMost},
    {"GameLevelProgress.passedLevelsPrefs", &G::passedLevelsPrefs, 0, InitializeMenu::kAllLevels},
    {"InitializeMenu.currScore", &StartMenuRecord::currScore, 0, kMost},
    // 36 is the level choice's button for the world choice.
    {"MenuNavigate.currLevelSelected", &MenuNavigate::currLevelSelected, 1, G::kLevelsPerWorld + 1},
    // The tank's cell: its left column and its top row; it covers one more of each.
    {"PlayerController.playerX", &PlayerController::playerX, 0, kLastCell - 1},
    {"PlayerController.playerY", &PlayerController::playerY, 0, kLastCell},
    {"BulletController.BulletsFromPlayer", &BulletController::BulletsFromPlayer, 0, 2},  // the gun's two bullets
};
const BoolField kBoolFields[] = {
    {"GameLevelProgress.gameOverState", &G::gameOverState},
    {"GameLevelProgress.sounds", &G::sounds},
    {"GameLevelProgress.LevelSelected", &G::LevelSelected},
    {"GameLevelProgress.WordSelected", &G::WordSelected},
    {"GameLevelProgress.RandomPermission", &G::RandomPermission},
    {"GameLevelProgress.timeStop", &G::timeStop},
    {"GameLevelProgress.adsPermission", &G::adsPermission},
    {"InitializeMenu.fstLogged", &StartMenuRecord::fstLogged},
    {"PlayerController.permissionActions", &PlayerController::permissionActions},
    {"AIMovement.moving", &AIMovement::moving},
    {"AIMovement.debugAI", &AIMovement::debugAI},
};
const TextField kTextFields[] = {
    {"GameLevelProgress.currWorld", &G::currWorld},
    {"GameLevelProgress.lastWorld", &G::lastWorld},
};
}  // namespace

// The name is tried against the three tables in turn. Checking happens now and writing only when
// the returned function is called, so ParseScript can refuse a bad line before any command runs.
// The function holds the target's address and a copy of the parsed value, never the two views: the
// words they look into belong to one line of the script and are gone by the time it is called.
Result<std::function<void()>> ParseRecordSetting(std::string_view name, std::string_view value) {
    for (const IntField& f : kIntFields) {
        if (name != f.name) continue;
        int32_t number = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        // from_chars stops at the first character it cannot use, so the end must be compared too:
        // "12x" reads as 12 and is refused for what is left. Empty text and "+5" fail as invalid,
        // and 3000000000 fails as too large for 32 bits. For playerLifes "-1" passes, while "-2"
        // is below the least.
        if (ec != std::errc() || end != value.data() + value.size() || number < f.least || number > f.most)
            return Fail("a whole number from " + std::to_string(f.least) + " to " + std::to_string(f.most) +
                        " expected");
        return std::function<void()>([target = f.target, number] { *target = number; });
    }
    for (const BoolField& f : kBoolFields) {
        if (name != f.name) continue;
        // Only these two spellings pass; "1" or "True" is refused. The next line relies on this
        // when it takes whatever is not "true" as false.
        if (value != "true" && value != "false") return Fail("true or false expected");
        return std::function<void()>([target = f.target, on = value == "true"] { *target = on; });
    }
    for (const TextField& f : kTextFields) {
        if (name != f.name) continue;
        std::optional<std::string> text;
        // The word null leaves the optional empty, so that word itself cannot be stored as a text.
        // Other values are copied as they stand.
        if (value != "null") text = std::string(value);
        return std::function<void()>([target = f.target, text] { *target = text; });
    }
    // Reached only when no table has the name; what follows just picks the reason. Without a dot,
    // substr takes the whole name as the record.
    const size_t dot = name.find('.');
    const std::string_view record = name.substr(0, dot);
    bool known = false;
    for (const StaticRecord& r : kRecords) known = known || record == r.name;
    // The record is judged first: "Foo" and "Foo.x" both give "no such record", "Map" asks for
    // Record.field, and "Map.allObject" is a known record whose field is not in the tables.
    return Fail(!known                          ? "no such record"
                : dot == std::string_view::npos ? "expected Record.field"
                                                : "no such field to set");
}

// Built from the tables the parser searches, so a field added there appears here too: whole
// numbers first, then flags, then texts.
std::vector<std::string> SettableRecordFields() {
    std::vector<std::string> out;
    for (const IntField& f : kIntFields) out.emplace_back(f.name);
    for (const BoolField& f : kBoolFields) out.emplace_back(f.name);
    for (const TextField& f : kTextFields) out.emplace_back(f.name);
    return out;
}

// A view of the table, which lives as long as the program; the caller owns nothing.
std::span<const StaticRecord> StaticRecords() { return kRecords; }

// Runs the resets in table order. Map::ResetToInitial stands in two rows and so runs twice in one
// pass, which means it has to give the same result when repeated.
void ResetStaticRecords() {
    for (const StaticRecord& record : kRecords) record.reset();
}

void RegisterStaticRecordDumps() {
    for (const StaticRecord& record : kRecords) {
        // Hands over the function and not a finished value, so a record is read when its dump is
        // called. Only "grid" takes the first branch.
        if (record.ownSection)
            Diagnostics::RegisterSection(record.name, record.dump);
        else
            Diagnostics::RegisterState(record.name, record.dump);
    }
}

}  // namespace mirello
