/*
 * Answers a base-defence pickup by running one timed routine over the base wall's blocks. For the
 * player the wall is put back and turned to steel for a while; otherwise it is torn down and
 * returns later as brick. Both routines run under one name, so a new pickup stops whichever is
 * under way. Blocks whose reference has gone empty are skipped.
 */
#include "game/terrain/BaseManager.hpp"

#include "game/terrain/Wall.hpp"
#include "game/terrain/WallCleanse.hpp"
#include "platform/core/GameObject.hpp"

namespace mirello {

void BaseManager::OnEnable() {
    WhileEnabled(BonusesTrigger::OnBonusPickedUp.Listen([this](BonusesTrigger::Types t) { ToogleState(t); }));
}

void BaseManager::ToogleState(BonusesTrigger::Types type) {
    if (type != BonusesTrigger::Types::Base_Defense) return;
    // The latest pickup owns the wall: an earlier routine left running would write brick (or tear
    // the wall down) in the middle of the new one's time.
    StopRoutine(kWallRoutine);
    if (BonusesTrigger::PickedByPlayer())
        StartRoutine(kWallRoutine, Fortify());
    else
        StartRoutine(kWallRoutine, DeFortify());
}

void BaseManager::ToggleBaseFortifications(bool isInvulnarable) {
    for (const Ref<Wall>& ref : baseTexture)
        if (Wall* wall = ref.get()) wall->SetState(isInvulnarable);
}

void BaseManager::ShowChildren(bool shown) {
    for (int k = 0; k < gameObject()->childCount(); ++k) gameObject()->GetChild(k)->SetActive(shown);
}

void BaseManager::PutBack() {
    for (const Ref<Wall>& ref : baseTexture) {
        Wall* wall = ref.get();
        if (!wall) continue;
        wall->gameObject()->SetActive(true);
        if (auto* block = wall->gameObject()->GetComponent<WallCleanse>()) {
            // WallTrigger counts this down per brick piece, so a count left low by earlier hits
            // would clear the restored block too soon.
            block->wallsAlive = 4;
            block->SetPositionOnMatrix();
        }
        ShowChildren(true);
    }
}

void BaseManager::TakeAway() {
    for (const Ref<Wall>& ref : baseTexture) {
        Wall* wall = ref.get();
        if (!wall) continue;
        wall->gameObject()->SetActive(true);
        if (auto* block = wall->gameObject()->GetComponent<WallCleanse>()) {
            block->wallsAlive = 4;
            block->Cleanse();
        }
        ShowChildren(false);
    }
}

Routine BaseManager::Fortify() {
    PutBack();
    ToggleBaseFortifications(true);
    co_await WaitForSeconds{kSteelSeconds};
    // Six half-second steps after the 17 seconds of steel, brick and steel in turn, so the final
    // brick comes at 20 seconds.
    for (bool steel : {false, true, false, true, false, true}) {
        ToggleBaseFortifications(steel);
        co_await WaitForSeconds{kBlinkSeconds};
    }
    ToggleBaseFortifications(false);
}

Routine BaseManager::DeFortify() {
    TakeAway();
    // An earlier Fortify may have been stopped while the wall was steel; without this the wall
    // could come back as steel.
    ToggleBaseFortifications(false);
    // Gone for 5 seconds, back for half a second, gone for another half, then back for good at 6
    // seconds.
    co_await WaitForSeconds{kGoneSeconds};
    PutBack();
    co_await WaitForSeconds{kBlinkSeconds};
    TakeAway();
    co_await WaitForSeconds{kBlinkSeconds};
    PutBack();
}

}  // namespace mirello
