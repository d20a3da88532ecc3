/*
 * Start does the immediate part of the opening: it lifts a pause, fills in the labels and swaps
 * the cameras. A routine then wakes the cartridge object and, later, the animation.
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
    // A pause left on would keep the time scale at 0 and the sound held.
    if (scriptPause) scriptPause->UnPause();
    if (auto labels = WorldLabels(GameLevelProgress::currWorld)) {
        if (frstC) frstC->text = (*labels)[0];
        if (scndC) scndC->text = (*labels)[1];
        if (thrdC) thrdC->text = (*labels)[2];
    }
    if (mainCam) mainCam->SetActive(false);
    if (CartridgeCam) CartridgeCam->SetActive(true);
    StartRoutine("WaitTillStart", WaitTillStart());
}

Routine WaitTillCameraOnCartridge::WaitTillStart() {
    co_await WaitForSeconds{0.5f};
    if (ScriptCartridge) ScriptCartridge->SetActive(true);
    // Counted from the first wait's end, so the animation starts about 0.7 s after the routine
    // does.
    co_await WaitForSeconds{0.2f};
    if (AnimatorObject)
        if (auto* animator = AnimatorObject->GetComponent<Animator>()) animator->SetEnabled(true);
}

}  // namespace mirello
