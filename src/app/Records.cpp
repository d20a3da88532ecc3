#include "app/Records.hpp"

#include <array>
#include <vector>

#include "audio/AudioManager.hpp"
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
#include "game/terrain/BaseManager.hpp"
#include "game/terrain/BorderTrigger.hpp"
#include "game/terrain/Wall.hpp"
#include "game/terrain/WallTrigger.hpp"
#include "game/weapons/BulletController.hpp"
#include "game/weapons/WeaponController.hpp"
#include "localisation/Localisation.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Diagnostics.hpp"
#include "platform/core/GameObject.hpp"
#include "ui/menus/MenuNavigate.hpp"

namespace mirello {
namespace {
GameObject* Holder(GameObject* o) { return o; }
GameObject* Holder(Component* c) { return c->gameObject(); }

// A reference shows as the id of the object it reaches (its "id" among the dump's objects), or null.
template <class T>
Json Id(const Ref<T>& ref) {
    T* target = ref.get();
    return target ? Json(Holder(target)->slot()) : Json();
}

template <class T>
Json Ids(const std::vector<Ref<T>>& list) {
    Json out = Json::array();
    for (const Ref<T>& ref : list) out.push_back(Id(ref));
    return out;
}

const std::array kRecords{
    StaticRecord{"GameLevelProgress", false, &GameLevelProgress::Dump, &GameLevelProgress::ResetToInitial},
    StaticRecord{"InitializeMenu", false, &InitializeMenu::Dump, &InitializeMenu::ResetToInitial},
    StaticRecord{"MenuNavigate", false, &MenuNavigate::Dump, &MenuNavigate::ResetToInitial},
    StaticRecord{"PlayerController", false,
                 [] {
                     Json record = PlayerController::Dump();
                     record["playerMoveSound"] = Id(PlayerController::playerMoveSound);
                     return record;
                 },
                 &PlayerController::ResetToInitial},
    StaticRecord{"BulletController", false, &BulletController::Dump, &BulletController::ResetToInitial},
    StaticRecord{"PlayerInput", false,
                 [] {
                     return Json{{"OnPlayerInput", PlayerInput::OnPlayerInput.count()}};
                 },
                 [] { PlayerInput::OnPlayerInput.Clear(); }},
    StaticRecord{"PlayerTrigger", false,
                 [] {
                     return Json{{"gameProgress", Id(PlayerTrigger::gameProgress)}};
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
                     record["spawner"] = spawner ? spawner->Dump() : Json();
                     Json enemies = Json::array();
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
    // The level grids are Map's too: one reset serves both of its rows.
    StaticRecord{"grid", true, &Map::DumpGrid, &Map::ResetToInitial},
};
}  // namespace

std::span<const StaticRecord> StaticRecords() { return kRecords; }

void ResetStaticRecords() {
    for (const StaticRecord& record : kRecords) record.reset();
}

void RegisterStaticRecordDumps() {
    for (const StaticRecord& record : kRecords) {
        if (record.ownSection)
            Diagnostics::RegisterSection(record.name, record.dump);
        else
            Diagnostics::RegisterState(record.name, record.dump);
    }
}

}  // namespace mirello
