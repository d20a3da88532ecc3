/*
 * Runs the player's shield: Shield switches on the look and the invulnerability, and ShieldWait
 * takes them back after kSeconds. It is called directly with the kind and the taker instead of
 * listening to the pickup event. The invulnerability flag is shared with the boat and the pistol,
 * so the end of the shield must check Settings before clearing it.
 */
#include "game/bonuses/ShieldActivate.hpp"

#include "base/StoredKeys.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Animator.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {
namespace {
// Starts at the object itself and climbs through its parents; the nearest controller wins, and
// null means there is none.
PlayerController* ControllerAbove(GameObject* o) {
    for (; o; o = o->parent())
        if (auto* c = o->GetComponent<PlayerController>()) return c;
    return nullptr;
}

void SetShieldLook(GameObject& shield, bool on) {
    if (auto* look = shield.GetComponent<Animator>()) look->SetBool("shieldActive", on);
}
}  // namespace

void ShieldActivate::Shield(BonusesTrigger::Types type, bool playerPicked) {
    if (type != BonusesTrigger::Types::Bonus_Kaska || !playerPicked) return;
    SetShieldLook(*gameObject(), true);
    if (PlayerController* c = ControllerAbove(gameObject())) c->invul = true;
    StartRoutine("ShieldWait", ShieldWait());
}

Routine ShieldActivate::ShieldWait() {
    co_await WaitForSeconds{kSeconds};
    SetShieldLook(*gameObject(), false);
    PlayerController* c = ControllerAbove(gameObject());
    if (!c) co_return;
    // The boat keeps the tank safe; so does the pistol at the top level, but only with the boat.
    if (Settings::HasKey(keys::kKorablik) && Settings::GetInt(keys::kKorablik) != 0) {
        // With a boat stored, the flag is never cleared here: at level 2 it stays as it was, at
        // level 4 it is set again. Without a boat it is cleared at any level, 4 included.
        if (GameLevelProgress::playerTankLevel == 4) c->invul = true;
    } else {
        c->invul = false;
    }
}

}  // namespace mirello
