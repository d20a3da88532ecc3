#include "game/bonuses/BonusesSpawn.hpp"

#include "base/StoredKeys.hpp"
#include "base/Tags.hpp"
#include "game/bonuses/BonusesManager.hpp"
#include "game/map/Grid.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {

void BonusesSpawn::Start() {
    GameObject* holder = GameObject::FindWithTag(tags::kSoundSpawnBonus);
    SoundSpawnBonus = holder ? holder->GetComponent<AudioSource>() : nullptr;
}

void BonusesSpawn::BonusMethod() {
    // At most one bonus to take at a time: the one still lying about leaves the field.
    for (const Ref<GameObject>& ref : BonusesManager::bonusSpawned)
        if (GameObject* o = ref.get(); o && o->activeSelf()) o->transform().SetPosition(kOutOfPlay);
    StartRoutine(SpawnBonus());
}

int BonusesSpawn::Choose(int drawn, const std::string& last) {
    if (last != std::to_string(drawn)) return drawn;
    return drawn == 0 ? Random::Range(1, 7) : drawn - 1;
}

Routine BonusesSpawn::SpawnBonus() {
    if (AudioSource* sound = SoundSpawnBonus.get()) sound->Play();
    const int k = Choose(Random::Range(0, 7), Settings::GetString(keys::kLastBonus));
    Settings::SetString(keys::kLastBonus, std::to_string(k));
    const int column = Random::Range(0, 24), row = Random::Range(0, 24);
    // Any cell will do, over a wall, water or a tank alike.
    BonusesManager::Place(bonuses[static_cast<size_t>(k)], {kCellSize * column + kCellSize / 2, kCellSize * row, 0});
    co_await NextFrame{};
}

}  // namespace mirello
