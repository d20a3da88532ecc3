/*
 * Copies the chosen world's three names into the labels that are set, and leaves the texts alone
 * when the world has none.
 */
#include "ui/worlds/WorldChoosen.hpp"

#include "game/state/GameLevelProgress.hpp"
#include "platform/ui/Text.hpp"
#include "ui/worlds/WorldLabels.hpp"

namespace mirello {

void WorldChoosen::Start() {
    auto labels = WorldLabels(GameLevelProgress::currWorld);
    if (!labels) return;
    if (fstC) fstC->text = (*labels)[0];
    if (sndC) sndC->text = (*labels)[1];
    if (trdC) trdC->text = (*labels)[2];
}

}  // namespace mirello
