/*
 * Sets up the cartridge scene: resumes play, fills in the labels, swaps the cameras and starts a
 * timed routine for the rest.
 */
#include "ui/worlds/WaitTillCameraOnCartridge.hpp"

#include "game/state/GameLevelProgress.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/TextMesh.hpp"
#include "ui/menus/Pause.hpp"
#include "ui/worlds/WorldLabels.hpp"

namespace mirello {

void WaitTillCameraOnCartridge::Start() {
    scriptPause->UnPause();
    // Without labels for the world, the texts stay as they are.
    if (auto labels = WorldLabels(GameLevelProgress::currWorld)) {
        frstC->text = (*labels)[0];
        scndC->text = (*labels)[1];
        thrdC->text = (*labels)[2];
    }
    mainCam->SetActive(false);
    CartridgeCam->SetActive(true);
    StartRoutine("WaitTillStart", WaitTillStart());
}

// The drop wakes after 0.5 s and the animation at 0.7 s.
Routine WaitTillCameraOnCartridge::WaitTillStart() {
    co_await WaitForSeconds{0.5f};
    ScriptCartridge->SetActive(true);
    co_await WaitForSeconds{0.2f};
    if (auto* animator = AnimatorObject->GetComponent<Animator>()) animator->SetEnabled(true);
}

}  // namespace mirello
